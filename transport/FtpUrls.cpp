#include "transport/FtpUrls.h"

#include "engine/InstallSettings.h"

namespace {
std::string HostPortAndFolder(const InstallSettings& settings) {
    return settings.ftpHost + ":" + std::to_string(settings.ftpPort) + "/" + settings.ftpDir;
}
}  // namespace

std::string FTPFolderURL(const InstallSettings& settings) {
    return "ftp://" + EscapeURLPart(settings.ftpUser) + ":" + EscapeURLPart(settings.ftpPassword) + "@" +
           HostPortAndFolder(settings);
}

std::string FTPDisplayURL(const InstallSettings& settings) { return "ftp://" + HostPortAndFolder(settings); }

std::string FtpUrlForLibrary(std::string_view url) {
    const auto schemeEnd = url.find("://");
    const auto pathStart = schemeEnd == url.npos ? url.npos : url.find('/', schemeEnd + 3);
    if (pathStart == url.npos) {
        return std::string(url);
    }
    std::string result(url.substr(0, pathStart));
    for (const char c : url.substr(pathStart)) {
        if (c == ' ' || c == '#' || c == '?' || c == '%') {
            // The library would take these as the URL's own syntax; escaped,
            // the name reaches the server as it is.
            static constexpr char kHex[] = "0123456789ABCDEF";
            result += '%';
            result += kHex[static_cast<unsigned char>(c) >> 4];
            result += kHex[c & 0xF];
        } else if (c != '/' || !result.ends_with('/')) {
            result += c;
        }
    }
    return result;
}
