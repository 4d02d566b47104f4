// A file created exclusively inside a fresh folder of its own under the
// system's temporary folder. Copies we hand to other programs (log, readme)
// live there, so no file or link that existed before is ever followed or
// overwritten.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

class PrivateTempFile {
public:
    // `fileName` must be one plain path component. Empty when the folder or
    // the file cannot be created.
    static std::optional<PrivateTempFile> Create(const std::string& fileName);

    ~PrivateTempFile();
    PrivateTempFile(PrivateTempFile&& other) noexcept;
    PrivateTempFile& operator=(PrivateTempFile&&) = delete;
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;

    const std::string& Path() const { return path_; }
    // Writes all bytes; false on a write error.
    bool Write(const char* data, std::size_t size);

private:
    PrivateTempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    int fd_;
    std::string path_;
};
