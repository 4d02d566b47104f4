/*
 * Four escapers for text in web addresses, differing in which bytes pass unchanged and how the
 * others are written, plus the normal form of a web folder address.
 */
#include "engine/UrlText.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string UrlEscape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // The c != '\0' test matters because strchr also matches its set's terminating zero byte.
        if (IsAsciiAlnum(c) || (c != '\0' && std::strchr("-._~", c))) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            // Example: a space (32) becomes "%20"; four bytes hold "%", two digits and the
            // terminator.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string FormValueEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (IsAsciiAlnum(c) || (c != '\0' && std::strchr(":/.?=_-$(){}~&", c))) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            char hex[4];
            // No field width, so byte 10 gives "%A" while byte 200 gives "%C8".
            std::snprintf(hex, sizeof hex, "%%%X", c);
            out += hex;
        }
    }
    return out;
}

std::string EscapeURLPart(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    // Reserves for the worst case, every byte escaped to three characters.
    escaped.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsAsciiAlnum(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            // High nibble first, then low: "@" (64) gives "%40".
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

std::string WebFolderAddress(const std::string& entry) {
    if (entry.empty())
        return entry;
    std::string address = entry.starts_with("http://") || entry.starts_with("https://") ? entry : "http://" + entry;
    if (!address.ends_with('/'))
        address += '/';
    return address;
}
