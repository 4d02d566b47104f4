#include "transport/FtpUrls.h"

#include "engine/InstallSettings.h"

namespace {
// Where the path of an ftp url starts; npos when it has none.
std::size_t PathStart(std::string_view url) {
    const auto schemeEnd = url.find("://");
    return schemeEnd == url.npos ? url.npos : url.find('/', schemeEnd + 3);
}

// The library would take these as the URL's own syntax; escaped, the name
// reaches the server as it is. Runs of "/" become one.
void AppendPath(std::string& result, std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : path) {
        if (c == ' ' || c == '#' || c == '?' || c == '%') {
            result += '%';
            result += kHex[static_cast<unsigned char>(c) >> 4];
            result += kHex[c & 0xF];
        } else if (c != '/' || !result.ends_with('/')) {
            result += c;
        }
    }
}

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
    const std::size_t pathStart = PathStart(url);
    if (pathStart == url.npos) {
        return std::string(url);
    }
    std::string result(url.substr(0, pathStart));
    AppendPath(result, url.substr(pathStart));
    return result;
}

std::string FtpUrlFromLoginFolder(std::string_view url, std::string_view loginFolder) {
    const std::size_t pathStart = PathStart(url);
    if (pathStart == url.npos || !loginFolder.starts_with('/')) {
        return FtpUrlForLibrary(url);
    }
    std::string absolute = std::string(loginFolder) + "/" + std::string(url.substr(pathStart));
    absolute.erase(0, absolute.find_first_not_of('/'));
    // "%2F" is a leading "/" that the library keeps in the path: the
    // folder is absolute.
    std::string result(url.substr(0, pathStart));
    result += "/%2F";
    AppendPath(result, absolute);
    return result;
}
