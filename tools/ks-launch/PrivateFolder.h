// A fresh folder only this user can enter (mode 0700), inside a base folder
// that is private to the user as well, removed with everything in it when the
// object goes.
#pragma once

#include <string>

class PrivateFolder {
public:
    // Check with `empty()`; `error` tells why it could not be made.
    explicit PrivateFolder(std::string& error);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool empty() const { return path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
