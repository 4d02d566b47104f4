// The launcher's options, which become the installer's start-up preset file:
// lines of a key, one space and a value. The preset never holds a password.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct PresetLine {
    std::string key;    // "ftp-host", "ftp-user", "ftp-dir", "http-url" or "local-dir"
    std::string value;
};

// Reads "--ftp-host VALUE" and the like (a later option replaces an earlier
// one); nothing, with `error` set, for anything else or a value the preset
// cannot carry. The lines come in a fixed key order.
std::optional<std::vector<PresetLine>> ParsePresetOptions(const std::vector<std::string>& arguments,
                                                          std::string& error);
std::string PresetText(const std::vector<PresetLine>& lines);
