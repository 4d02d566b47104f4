/*
 * Reads each service address from its environment variable and falls back to a built-in default
 * when the variable is unset or empty.
 */
#include "package/VendorEndpoints.h"

#include <cstdlib>

namespace {

std::string Setting(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

}  // namespace

namespace vendor {

std::string HelpHost() { return Setting("KS_HELP_HOST", "https://www.telvane.com"); }

DownloadHostPair DownloadHosts() {
    const std::string hosts = Setting("KS_DOWNLOAD_HOSTS", "downloads.telvane.com,www.telvane.com");
    // Only the first comma splits, so "a,b,c" gives primary "a" and secondary "b,c".
    const std::size_t comma = hosts.find(',');
    if (comma == std::string::npos)
        return {hosts, hosts};  // one host serves as both
    return {hosts.substr(0, comma), hosts.substr(comma + 1)};
}

std::string ReportUrl() {
    const char* url = std::getenv("KS_REPORT_URL");
    // The fallback is built from the primary download host, so KS_DOWNLOAD_HOSTS also moves the
    // report URL.
    return url && *url ? url : "http://" + DownloadHosts().primary + "/mailer.php";
}

std::string SupportEmail() { return Setting("KS_SUPPORT_EMAIL", "support@telvane.com"); }

}  // namespace vendor
