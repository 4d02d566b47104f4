// The settings file's text form. Line-based so that a person can read it:
//
//   ks-settings 1
//   [Software\Telvane\Kitsmithy\1001\Demo Shop\A1B2...]
//   text ftp_dir=/www/shop
//   number ftp_port=21
//
// A "[path]" line starts a key (its names joined by backslashes); "text" and
// "number" lines give a value of the key above them (values before the first
// key line belong to the root). In key names, value names and text values
// every byte below 0x20, from 0x7F up, and "%", "=" and "\" are written as
// "%" and two upper-case hex digits, so any byte string survives and every
// line stays one line.
#pragma once

#include "platform/SettingsTree.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string FormatSettings(const SettingsKey& root);
// The tree, or nothing when the text is not a whole, well-formed settings file.
std::optional<SettingsKey> ParseSettings(std::string_view text);

}  // namespace platform
