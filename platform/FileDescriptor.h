// An owned POSIX file descriptor, and writing files through one. Files are
// opened close-on-exec: the programs the installer starts (the viewer of the
// log, the readme, the browser) must not inherit them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded (a failed close may
    // mean the data never reached the file).
    bool Close();

private:
    int Release();
    int fd_ = -1;
};

// Writes all of `bytes`, continuing after short writes; false with errno set
// when the descriptor refuses.
bool WriteAll(int fd, std::string_view bytes);

// Opens `path` for writing, created or emptied; an empty UniqueFd with errno
// set when that fails.
UniqueFd CreateForWriting(const std::string& path);

// Replaces the contents of the file at `path` with `bytes`; false when the
// file cannot be created or written.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace platform
