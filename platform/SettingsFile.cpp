/*
 * Loads and saves settings files for the settings layer. LoadSettingsFile reads a regular file up
 * to a size cap and parses it with ParseSettings. It sorts the outcome into Missing, Unreadable,
 * Damaged or Loaded. SaveSettingsFile formats the tree and replaces the file through a temporary
 * file and a rename. SetAsideDamagedFile renames a bad file out of the way before a save replaces
 * it.
 */
#include "platform/SettingsFile.h"

#include "platform/FileDescriptor.h"
#include "platform/SettingsFormat.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Far above any real settings file; a larger one is not ours.
constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

enum class ReadResult { Read, TooLarge, Failed };

// Reads in 64 KiB chunks until end of file. A file of exactly `limit` bytes still reaches Read,
// because the final zero-length read happens while the size equals the limit. The text may pass
// the limit by up to one chunk before TooLarge is returned.
ReadResult ReadUpTo(int fd, size_t limit, std::string& text) {
    std::array<char, 65536> buffer;
    // The limit bounds the loop even for a file that keeps growing.
    while (text.size() <= limit) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ReadResult::Failed;
        if (count == 0)
            return ReadResult::Read;
        text.append(buffer.data(), static_cast<size_t>(count));
    }
    return ReadResult::TooLarge;
}

}  // namespace

LoadedSettings LoadSettingsFile(const std::string& path) {
    // Non-blocking, so that a FIFO in the file's place cannot hang the open.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // Only "no such file" means Missing; any other open failure, such as a permission error, means
    // Unreadable, so a writer will not replace the file.
    if (!fd)
        return {errno == ENOENT ? SettingsFileState::Missing : SettingsFileState::Unreadable, {}};
    struct stat info {};
    // A directory or device in the file's place counts as Unreadable.
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {SettingsFileState::Unreadable, {}};
    std::string text;
    switch (ReadUpTo(fd.get(), kMaxFileSize, text)) {
    case ReadResult::Failed: return {SettingsFileState::Unreadable, {}};
    // Too large counts as Damaged rather than Unreadable, so the next write sets the file aside
    // instead of refusing.
    case ReadResult::TooLarge: return {SettingsFileState::Damaged, {}};
    case ReadResult::Read: break;
    }
    auto root = ParseSettings(text);
    if (!root)
        return {SettingsFileState::Damaged, {}};
    return {SettingsFileState::Loaded, std::move(*root)};
}

bool SaveSettingsFile(const std::string& path, const SettingsKey& root) {
    // An empty path means there is no user file, so saving fails.
    if (path.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Errors are ignored; if the folder is missing, mkostemp fails below.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    std::string temporary = path + ".XXXXXX";
    // mkostemp replaces XXXXXX with a unique suffix, creates the file with mode 0600, and keeps it
    // in the same folder, so the rename stays on one file system.
    UniqueFd fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd)
        return false;
    // The data must be flushed and closed before the rename; otherwise a crash could leave a
    // renamed file with missing contents.
    const bool written = WriteAll(fd.get(), FormatSettings(root)) && fsync(fd.get()) == 0 && fd.Close();
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

void SetAsideDamagedFile(const std::string& path) {
    // The result is ignored, and rename replaces any earlier ".damaged" file.
    std::rename(path.c_str(), (path + ".damaged").c_str());
}

}  // namespace platform
