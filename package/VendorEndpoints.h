// Addresses of the vendor's services. They are deployment settings: each has
// a default and an environment variable that replaces it (tests point them at
// loopback servers).
#pragma once

#include <string>
#include <vector>

namespace vendor {

std::string HelpHost();                    // KS_HELP_HOST, e.g. "https://help.telvane.com"
std::string ReportUrl();                   // KS_REPORT_URL, ends in "/mailer.php"
std::vector<std::string> DownloadHosts();  // KS_DOWNLOAD_HOSTS, space-separated, primary first
std::string SupportEmail();                // KS_SUPPORT_EMAIL

}  // namespace vendor
