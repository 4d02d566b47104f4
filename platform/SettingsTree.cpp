/*
 * Walks and edits the key tree by paths of names. Find only reads and stops at the first missing
 * name, FindOrCreate makes each missing key on the way, and Remove erases one subkey together with
 * everything below it.
 */
#include "platform/SettingsTree.h"

namespace platform {

const SettingsKey* SettingsKey::Find(const KeyPath& path) const {
    const SettingsKey* key = this;
    for (const std::string& name : path) {
        const auto child = key->subkeys.find(name);
        if (child == key->subkeys.end())
            return nullptr;
        key = &child->second;
    }
    return key;
}

SettingsKey& SettingsKey::FindOrCreate(const KeyPath& path) {
    SettingsKey* key = this;
    for (const std::string& name : path)
        key = &key->subkeys[name];
    return *key;
}

bool SettingsKey::Remove(const KeyPath& path) {
    if (path.empty())
        return false;
    SettingsKey* parent = this;
    // Walks only to the parent. For {"A", "B"} the loop visits "A", then "B" is erased from it.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const auto child = parent->subkeys.find(path[i]);
        if (child == parent->subkeys.end())
            return false;
        parent = &child->second;
    }
    return parent->subkeys.erase(path.back()) > 0;
}

KeyPath SplitKeyPath(std::string_view key) {
    KeyPath path;
    while (!key.empty()) {
        const size_t separator = key.find('\\');
        const std::string_view name = key.substr(0, separator);
        // For "A\\B\" the empty piece between the separators and the one after the last separator
        // are skipped, giving {"A", "B"}.
        if (!name.empty())
            path.emplace_back(name);
        key.remove_prefix(separator == std::string_view::npos ? key.size() : separator + 1);
    }
    return path;
}

}  // namespace platform
