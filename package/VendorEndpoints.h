// Addresses of the vendor's services. They are deployment settings: each has
// a default and an environment variable that replaces it (tests point them at
// loopback servers).
#pragma once

#include <string>

namespace vendor {

std::string HelpHost();                    // KS_HELP_HOST, e.g. "https://help.telvane.com"
// KS_DOWNLOAD_HOSTS: "primary,secondary", host names (with an optional
// ":port") that the Loader transfer asks over HTTP.
struct DownloadHostPair {
    std::string primary;
    std::string secondary;
};
DownloadHostPair DownloadHosts();
std::string ReportUrl();  // KS_REPORT_URL; by default "/mailer.php" on the primary download host
std::string SupportEmail();                // KS_SUPPORT_EMAIL

}  // namespace vendor
