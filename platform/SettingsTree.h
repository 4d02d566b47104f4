// The settings as held in memory: a tree of keys, each with named values
// (text or number) and named subkeys, both kept sorted by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using SettingsValue = std::variant<std::string, int64_t>;
using KeyPath = std::vector<std::string>;

struct SettingsKey {
    std::map<std::string, SettingsValue> values;
    std::map<std::string, SettingsKey> subkeys;

    // The key at `path` below this one (this one for an empty path), or null.
    const SettingsKey* Find(const KeyPath& path) const;
    SettingsKey& FindOrCreate(const KeyPath& path);
    // Removes the key at `path` (never this one); false when it was not there.
    bool Remove(const KeyPath& path);
};

// "Software\Telvane\\Kitsmithy\" -> {"Software", "Telvane", "Kitsmithy"}:
// empty components are dropped, as a registry path has none.
KeyPath SplitKeyPath(std::string_view key);

}  // namespace platform
