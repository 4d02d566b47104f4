#include "transport/FtpUrls.h"

#include "engine/InstallSettings.h"

namespace {
bool IsAsciiLetterOrDigit(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

std::string HostPortAndFolder(const InstallSettings& settings) {
    return settings.ftpHost + ":" + std::to_string(settings.ftpPort) + "/" + settings.ftpDir;
}
}  // namespace

std::string EscapeURLPart(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsAsciiLetterOrDigit(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += hexDigits[byte >> 4];
            escaped += hexDigits[byte & 0x0F];
        }
    }
    return escaped;
}

std::string EscapeSpaces(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == ' ') {
            escaped += "%20";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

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
        if (c == ' ') {
            result += "%20";
        } else if (c != '/' || !result.ends_with('/')) {
            result += c;
        }
    }
    return result;
}
