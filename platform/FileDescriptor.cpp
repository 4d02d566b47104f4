/*
 * UniqueFd owns one descriptor and closes it at most once. WriteWholeFile combines
 * CreateForWriting, WriteAll and an explicit Close, so a failed close counts as a failed write.
 */
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

UniqueFd::~UniqueFd() {
    Close();
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

bool UniqueFd::Close() {
    if (fd_ < 0)
        return true;
    // fd_ becomes -1 before close runs, so a failed close is never retried on a descriptor number
    // that may already be reused.
    return ::close(std::exchange(fd_, -1)) == 0;
}

int UniqueFd::Release() {
    return std::exchange(fd_, -1);
}

bool WriteAll(int fd, std::string_view bytes) {
    // Each pass writes at least one byte, fails, or was cut short by a signal.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes for a non-empty buffer counts as failure, so the loop cannot spin
        // forever.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

UniqueFd CreateForWriting(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    UniqueFd file = CreateForWriting(path);
    // The explicit Close is part of the result; the destructor's close would drop its error.
    return file && WriteAll(file.get(), bytes) && file.Close();
}

}  // namespace platform
