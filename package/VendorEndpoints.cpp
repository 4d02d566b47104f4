#include "package/VendorEndpoints.h"

#include <cstdlib>
#include <sstream>

namespace {

std::string Setting(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

}  // namespace

namespace vendor {

std::string HelpHost() { return Setting("KS_HELP_HOST", "https://www.telvane.com"); }

std::string ReportUrl() { return Setting("KS_REPORT_URL", "https://www.telvane.com/mailer.php"); }

std::vector<std::string> DownloadHosts() {
    std::istringstream hosts(Setting("KS_DOWNLOAD_HOSTS", "https://downloads.telvane.com https://www.telvane.com"));
    std::vector<std::string> result;
    for (std::string host; hosts >> host;)
        result.push_back(host);
    return result;
}

std::string SupportEmail() { return Setting("KS_SUPPORT_EMAIL", "support@telvane.com"); }

}  // namespace vendor
