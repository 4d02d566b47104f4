// Persistent per-user settings organised like a registry: keys named by
// backslash-separated paths ("Software\Telvane\Kitsmithy\..."), each holding
// typed values (text or number) and subkeys. Writes go to the user's file;
// reads fall back to the system-wide file when the user's has no such key.
// Names are compared byte for byte (case matters); empty path components are
// ignored. A damaged file reads as empty; the next write sets it aside as
// "<file>.damaged" and starts afresh. The file format is in SettingsFormat.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SettingsBackend {
public:
    // The user's file is $XDG_CONFIG_HOME (default ~/.config) + "/telvane/settings",
    // none (reads only) when neither that nor HOME is an absolute path;
    // the system file /etc/xdg/telvane/settings. Both paths may be given, for tests.
    SettingsBackend();
    SettingsBackend(std::string userFile, std::string systemFile);

    std::vector<std::string> Subkeys(const std::string& key) const;  // sorted by name, byte order
    bool KeyExists(const std::string& key) const;
    // A value of the other type reads as absent.
    std::optional<std::string> ReadText(const std::string& key, const std::string& name) const;
    std::optional<int64_t> ReadNumber(const std::string& key, const std::string& name) const;

    // Each write creates the key when missing and saves the user's file at once;
    // false when it cannot be saved or the user's file exists but cannot be read.
    bool WriteText(const std::string& key, const std::string& name, const std::string& value);
    bool WriteNumber(const std::string& key, const std::string& name, int64_t value);
    // Deletes a key with its values and subkeys from the user's file (the
    // system file's copy, if any, then shows through). True when the key is
    // gone from the user's file; false for the root.
    bool DeleteKey(const std::string& key);

    const std::string& UserFile() const { return userFile_; }

private:
    std::string userFile_;
    std::string systemFile_;
};

}  // namespace platform
