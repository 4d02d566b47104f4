/*
 * Creates the file with mkdtemp and an exclusive open, writes to it through its descriptor, and
 * closes that descriptor when the object is destroyed.
 */
#include "engine/PrivateTempFile.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

std::optional<PrivateTempFile> PrivateTempFile::Create(const std::string& fileName) {
    std::error_code ec;
    const std::filesystem::path tempRoot = std::filesystem::temp_directory_path(ec);
    if (ec)
        return std::nullopt;
    std::string folder = (tempRoot / "ks-XXXXXX").string();
    if (!mkdtemp(folder.data()))  // mode 0700, a name nobody else holds
        return std::nullopt;
    std::string path = (std::filesystem::path(folder) / fileName).string();
    // O_EXCL and O_NOFOLLOW make the open fail if the name exists or is a link, and the file gets
    // mode 0600.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // The fresh folder is removed again when the file cannot be made.
        rmdir(folder.c_str());
        return std::nullopt;
    }
    return PrivateTempFile(fd, std::move(path));
}

PrivateTempFile::~PrivateTempFile() {
    if (fd_ >= 0)
        close(fd_);
}

// The moved-from object gets -1, so only one destructor closes the descriptor.
PrivateTempFile::PrivateTempFile(PrivateTempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

bool PrivateTempFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd_, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is treated as failure rather than retried without end.
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
