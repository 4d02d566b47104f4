/*
 * Turns a settings tree into line-based text and back. The text starts with a header line. A
 * "[path]" line, with names joined by backslashes, opens a key, and the "text name=value" and
 * "number name=value" lines after it belong to that key. Names and text values are
 * percent-escaped, so no stored byte can be read as a newline, '=', a backslash or a '%'.
 * ParseSettings rejects the whole text on the first bad line, and the loader then treats the file
 * as damaged.
 */
#include "platform/SettingsFormat.h"

#include <charconv>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kHeader = "ks-settings 1";
constexpr std::string_view kText = "text ";
constexpr std::string_view kNumber = "number ";
constexpr char kHex[] = "0123456789ABCDEF";

// Escapes control bytes including newline, DEL and bytes of 0x80 and above, plus '%', '=' and
// '\\', which would otherwise be read as escapes, separators or path separators.
bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c >= 0x7F || c == '%' || c == '=' || c == '\\';
}

// For example, "a=b" becomes "a%3Db", since '=' is 0x3D.
std::string Escape(std::string_view raw) {
    std::string escaped;
    escaped.reserve(raw.size());
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Unescape(std::string_view escaped) {
    std::string raw;
    raw.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            raw += escaped[i];
            continue;
        }
        // A '%' needs two more characters; "a%4" at the end of the text fails because i + 2 equals
        // the size.
        if (i + 2 >= escaped.size())
            return std::nullopt;
        const int high = HexDigit(escaped[i + 1]);
        const int low = HexDigit(escaped[i + 2]);
        // Lower-case hex is accepted as well, though Escape always writes upper case.
        if (high < 0 || low < 0)
            return std::nullopt;
        raw += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return raw;
}

// The root has an empty path and gets no "[...]" line. Its values come first, before any key line,
// so they attach to the root when read back. A key with no values still gets its own line, which
// recreates it on reading.
void FormatKey(const SettingsKey& key, const std::string& path, std::string& out) {
    if (!path.empty())
        out += "[" + path + "]\n";
    for (const auto& [name, value] : key.values) {
        if (const auto* text = std::get_if<std::string>(&value))
            out += std::string(kText) + Escape(name) + "=" + Escape(*text) + "\n";
        else
            out += std::string(kNumber) + Escape(name) + "=" + std::to_string(std::get<int64_t>(value)) + "\n";
    }
    for (const auto& [name, subkey] : key.subkeys)
        FormatKey(subkey, path.empty() ? Escape(name) : path + "\\" + Escape(name), out);
}

std::optional<KeyPath> ParseKeyLine(std::string_view inside) {
    KeyPath path;
    // The path is split while still escaped; escaped names contain no raw backslash, so only the
    // joining backslashes split it.
    for (const std::string& escaped : SplitKeyPath(inside)) {
        auto name = Unescape(escaped);
        if (!name)
            return std::nullopt;
        path.push_back(std::move(*name));
    }
    return path;
}

std::optional<int64_t> ParseNumber(std::string_view text) {
    int64_t number = 0;
    // from_chars rejects a leading '+' or spaces, extra trailing characters, and values outside
    // int64_t (result_out_of_range). For example, "12a" stops at 'a' and fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return number;
}

// Adds the value of a "text"/"number" line to `key`; false when malformed.
bool ParseValueLine(std::string_view line, SettingsKey& key) {
    const bool isText = line.starts_with(kText);
    if (!isText && !line.starts_with(kNumber))
        return false;
    line.remove_prefix(isText ? kText.size() : kNumber.size());
    // Names never contain a raw '=', so the first '=' is the separator.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    auto name = Unescape(line.substr(0, equals));
    const std::string_view valueText = line.substr(equals + 1);
    if (!name)
        return false;
    if (isText) {
        auto text = Unescape(valueText);
        if (!text)
            return false;
        // A repeated name in the same key replaces the earlier value.
        key.values[*name] = std::move(*text);
    } else {
        const auto number = ParseNumber(valueText);
        if (!number)
            return false;
        key.values[*name] = *number;
    }
    return true;
}

}  // namespace

std::string FormatSettings(const SettingsKey& root) {
    std::string out = std::string(kHeader) + "\n";
    FormatKey(root, "", out);
    return out;
}

std::optional<SettingsKey> ParseSettings(std::string_view text) {
    // A missing last newline means the text was cut short.
    if (!text.starts_with(kHeader) || !text.ends_with('\n'))
        return std::nullopt;
    SettingsKey root;
    SettingsKey* current = &root;
    bool first = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Because the text ends with '\n', find never returns npos here, so end + 1 stays in
        // range.
        text.remove_prefix(end + 1);
        if (std::exchange(first, false)) {
            // Requires an exact match: starts_with above would also accept a longer first line
            // such as "ks-settings 10".
            if (line != kHeader)
                return std::nullopt;
        } else if (line.starts_with('[') && line.ends_with(']') && line.size() >= 2) {
            const auto path = ParseKeyLine(line.substr(1, line.size() - 2));
            if (!path)
                return std::nullopt;
            // Repeating a key line reopens the same key instead of making a second copy.
            current = &root.FindOrCreate(*path);
        } else if (!line.empty() && !ParseValueLine(line, *current)) {
            return std::nullopt;
        }
    }
    return root;
}

}  // namespace platform
