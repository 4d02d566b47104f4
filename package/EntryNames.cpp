/*
 * Byte-level checks on archive entry names and folder names: "/" and "\" both separate, and
 * control means below 0x20 or 0x7F. Entry names are split at separators and refused on any ".."
 * component; folder names are trimmed, then stripped of one separator at each end.
 */
#include "package/EntryNames.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// Blanks and characters that do not print; bytes of UTF-8 sequences stay.
bool IsTrimmed(char c) { return c == ' ' || IsControl(c); }

}  // namespace

bool IsSafeArchiveEntryName(const std::string& name) {
    if (name.empty() || IsSeparator(name[0]))
        return false;
    // "c:x" is refused; "1:x" passes, as only a letter forms a drive.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;  // drive letter
    if (std::any_of(name.begin(), name.end(), IsControl))
        return false;
    size_t start = 0;
    // Runs once more at start == size, taking the empty part after a trailing separator; "a/../b"
    // fails on its middle part, "a..b" passes.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::optional<std::string> ValidPackageFolderName(const std::string& name) {
    const std::string trimmed = Trimmed(name);
    std::size_t begin = 0;
    std::size_t end = trimmed.size();
    if (begin < end && IsSeparator(trimmed[begin]))
        ++begin;
    if (end > begin && IsSeparator(trimmed[end - 1]))
        --end;
    std::string folder = trimmed.substr(begin, end - begin);
    // " /pkg/ " becomes "pkg"; "//pkg" keeps "/pkg", which holds a separator and is refused.
    if (folder == "." || folder == ".." || std::any_of(folder.begin(), folder.end(), IsSeparator) ||
        std::any_of(folder.begin(), folder.end(), IsControl))
        return std::nullopt;
    return folder;
}
