// The private folder of one run, the way the launcher gives setup a folder
// of its own: a fresh folder (mode 0700) under the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache, then "telvane-installer"). The installer
// unpacks the package description and texts into it and writes its log next
// to it, in the base folder, where the log stays. The folder itself goes
// with the object.
#pragma once

#include <string>

class RunFolder {
public:
    // Check with empty(); `error` tells why the folder could not be made.
    explicit RunFolder(std::string& error);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool empty() const { return path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
