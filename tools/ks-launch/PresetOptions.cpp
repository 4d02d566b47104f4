#include "tools/ks-launch/PresetOptions.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

constexpr std::array<const char*, 5> kKeys = {"ftp-host", "ftp-user", "ftp-dir", "http-url", "local-dir"};
// The installer reads the preset in pieces of this many bytes; a longer line
// would be split, and its tail read as a line of its own.
constexpr size_t kMaxLineWithNewline = 1023;

bool IsPresetKey(const std::string& key) {
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

// A newline would end the line early and let the rest pass for another key.
bool FitsOneLine(const std::string& key, const std::string& value, std::string& error) {
    if (value.find('\n') != std::string::npos) {
        error = "--" + key + " must not contain a line break";
        return false;
    }
    if (key.size() + 1 + value.size() + 1 > kMaxLineWithNewline) {
        error = "--" + key + " is longer than the installer accepts";
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<PresetLine>> ParsePresetOptions(const std::vector<std::string>& arguments,
                                                          std::string& error) {
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        const std::string key = option.starts_with("--") ? option.substr(2) : std::string();
        if (!IsPresetKey(key)) {
            error = "unknown option " + option;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        if (!FitsOneLine(key, arguments[i + 1], error))
            return std::nullopt;
        values[key] = arguments[i + 1];
    }
    std::vector<PresetLine> lines;
    for (const char* key : kKeys)
        if (const auto value = values.find(key); value != values.end())
            lines.push_back({key, value->second});
    return lines;
}

std::string PresetText(const std::vector<PresetLine>& lines) {
    std::string text;
    for (const PresetLine& line : lines)
        text += line.key + " " + line.value + "\n";
    return text;
}
