#include "platform/SettingsBackend.h"

#include "platform/SettingsFile.h"
#include "platform/SettingsTree.h"

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// XDG base directories: a relative XDG_CONFIG_HOME is to be ignored.
std::string DefaultUserFile() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/telvane/settings";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.config/telvane/settings";
    return {};
}

// Each write reads, changes and replaces the whole file; two threads doing
// that at once would lose one of the changes.
std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

// The key from the user's file, or when that has no such key from the
// system file.
std::optional<SettingsKey> LookUp(const std::string& userFile, const std::string& systemFile,
                                  const std::string& key) {
    const KeyPath path = SplitKeyPath(key);
    for (const std::string* file : {&userFile, &systemFile}) {
        const LoadedSettings loaded = LoadSettingsFile(*file);
        if (const SettingsKey* found = loaded.root.Find(path))
            return *found;
    }
    return std::nullopt;
}

template <typename Value>
std::optional<Value> ReadValue(const std::optional<SettingsKey>& key, const std::string& name) {
    if (!key)
        return std::nullopt;
    const auto value = key->values.find(name);
    if (value == key->values.end())
        return std::nullopt;
    if (const Value* typed = std::get_if<Value>(&value->second))
        return *typed;
    return std::nullopt;
}

// Applies `change` to the user's settings and saves them. `change` returns
// whether anything changed; an unchanged file is not rewritten.
template <typename Change>
bool ChangeUserFile(const std::string& userFile, Change change) {
    std::lock_guard lock(WriteMutex());
    LoadedSettings loaded = LoadSettingsFile(userFile);
    // Replacing a file we cannot read would throw away settings we never saw.
    if (loaded.state == SettingsFileState::Unreadable)
        return false;
    if (!change(loaded.root))
        return true;
    if (loaded.state == SettingsFileState::Damaged)
        SetAsideDamagedFile(userFile);
    return SaveSettingsFile(userFile, loaded.root);
}

bool WriteValue(const std::string& userFile, const std::string& key, const std::string& name, SettingsValue value) {
    return ChangeUserFile(userFile, [&](SettingsKey& root) {
        root.FindOrCreate(SplitKeyPath(key)).values[name] = std::move(value);
        return true;
    });
}

}  // namespace

SettingsBackend::SettingsBackend() : SettingsBackend(DefaultUserFile(), "/etc/xdg/telvane/settings") {}

SettingsBackend::SettingsBackend(std::string userFile, std::string systemFile)
    : userFile_(std::move(userFile)), systemFile_(std::move(systemFile)) {}

std::vector<std::string> SettingsBackend::Subkeys(const std::string& key) const {
    std::vector<std::string> names;
    if (const auto found = LookUp(userFile_, systemFile_, key))
        for (const auto& [name, subkey] : found->subkeys)
            names.push_back(name);
    return names;
}

bool SettingsBackend::KeyExists(const std::string& key) const {
    return LookUp(userFile_, systemFile_, key).has_value();
}

std::optional<std::string> SettingsBackend::ReadText(const std::string& key, const std::string& name) const {
    return ReadValue<std::string>(LookUp(userFile_, systemFile_, key), name);
}

std::optional<int64_t> SettingsBackend::ReadNumber(const std::string& key, const std::string& name) const {
    return ReadValue<int64_t>(LookUp(userFile_, systemFile_, key), name);
}

bool SettingsBackend::WriteText(const std::string& key, const std::string& name, const std::string& value) {
    return WriteValue(userFile_, key, name, value);
}

bool SettingsBackend::WriteNumber(const std::string& key, const std::string& name, int64_t value) {
    return WriteValue(userFile_, key, name, value);
}

bool SettingsBackend::DeleteKey(const std::string& key) {
    const KeyPath path = SplitKeyPath(key);
    // The root holds every setting; deleting it is never meant.
    if (path.empty())
        return false;
    return ChangeUserFile(userFile_, [&](SettingsKey& root) { return root.Remove(path); });
}

}  // namespace platform
