// The private folder of one installer run: a fresh folder (mode 0700) in a
// per-user base folder ($XDG_CACHE_HOME, else ~/.cache, then
// "telvane-installer", also 0700). The installer unpacks the package there
// and keeps its logs in the base folder above it, so both must belong to the
// user alone. The run's folder goes with the object; the logs stay.
#pragma once

#include <string>

namespace platform {

class PrivateRunFolder {
public:
    // Check with `empty()`; `error` tells why it could not be made.
    explicit PrivateRunFolder(std::string& error);
    ~PrivateRunFolder();
    PrivateRunFolder(const PrivateRunFolder&) = delete;
    PrivateRunFolder& operator=(const PrivateRunFolder&) = delete;

    bool empty() const { return path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace platform
