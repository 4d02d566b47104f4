// Persistent per-user settings organised like a registry: keys named by
// backslash-separated paths ("Software\Telvane\Kitsmithy\..."), each holding
// typed values (text or number) and subkeys. Writes go to the user's file;
// reads fall back to the system-wide file when the user's has no such key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SettingsBackend {
public:
    // The user's file is $XDG_CONFIG_HOME (default ~/.config) + "/telvane/settings";
    // the system file /etc/xdg/telvane/settings. Both paths may be given, for tests.
    SettingsBackend();
    SettingsBackend(std::string userFile, std::string systemFile);

    std::vector<std::string> Subkeys(const std::string& key) const;  // sorted by name
    bool KeyExists(const std::string& key) const;
    std::optional<std::string> ReadText(const std::string& key, const std::string& name) const;
    std::optional<int64_t> ReadNumber(const std::string& key, const std::string& name) const;

    // Each write creates the key when missing and saves the user's file at once.
    bool WriteText(const std::string& key, const std::string& name, const std::string& value);
    bool WriteNumber(const std::string& key, const std::string& name, int64_t value);
    // Deletes a key with its values and subkeys from the user's file.
    bool DeleteKey(const std::string& key);

    const std::string& UserFile() const { return userFile_; }

private:
    std::string userFile_;
    std::string systemFile_;
};

}  // namespace platform
