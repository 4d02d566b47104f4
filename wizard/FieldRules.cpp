/*
 * Turns what the user types into the location and web server fields into a stored form, then
 * builds the location shown back from a stored value and the package folder name. Local, web and
 * FTP values each have a Stored function that normalizes typed text and a PackageLocation function
 * that expects that stored form. The FTP folder can also be tested for being absolute.
 */
#include "wizard/FieldRules.h"

#include "package/EntryNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// Both "/" and "\" count on every platform, so text typed with either separator is recognized.
bool EndsWithSeparator(const std::string& text) { return !text.empty() && (text.back() == '/' || text.back() == '\\'); }

std::string Lower(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string StoredLocalFolder(const std::string& typed) {
    std::string folder = Trimmed(typed);
    if (!folder.empty() && !EndsWithSeparator(folder))
        folder += kSeparator;
    // Runs after the append, so "C:/pkgs" becomes "C:/pkgs/" and then, on Windows, "C:\pkgs\".
    std::replace_if(folder.begin(), folder.end(), [](char c) { return c == '/' || c == '\\'; }, kSeparator);
    return folder;
}

std::string LocalPackageLocation(const std::string& folder, const std::string& folderName) {
    if (folder.empty())
        return {};
    const bool separate = !EndsWithSeparator(folder) && !folderName.empty();
    return folder + (separate ? std::string(1, kSeparator) : std::string()) + folderName;
}

std::string StoredWebAddress(const std::string& typed) {
    std::string address = Trimmed(typed);
    if (address.empty())
        return address;
    if (address.back() != '/')
        address += '/';
    const std::string lower = Lower(address);
    if (lower.find("http://") == std::string::npos && lower.find("https://") == std::string::npos)
        address = "http://" + address;
    return address;
}

std::string WebPackageLocation(const std::string& address, const std::string& folderName) {
    // Any address that passes is non-empty, so the back() call below is defined.
    const bool real = (address.find("http://") != std::string::npos || address.find("https://") != std::string::npos) &&
                      address != "http://";
    if (!real)
        return {};
    return address + (address.back() == '/' ? "" : "/") + folderName;
}

std::string StoredFtpFolder(const std::string& typed) {
    std::string folder = Trimmed(typed);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

bool FtpFolderIsAbsolute(const std::string& folder) {
    return folder.starts_with('/') || (folder.size() > 1 && folder[1] == ':');
}

std::string FtpPackageLocation(const std::string& folder, const std::string& folderName) {
    // Only the first character is checked, so "/pub/" with the name "pkg" gives "pub/pkg".
    const std::string relative = EndsWithSeparator(folder.substr(0, 1)) ? folder.substr(1) : folder;
    const bool separate = !relative.empty() && relative.back() != '/' && !folderName.empty();
    return relative + (separate ? "/" : "") + folderName;
}
