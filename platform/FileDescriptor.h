// An owned POSIX file descriptor, and writing a whole buffer through one.
#pragma once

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

}  // namespace platform
