/*
 * Reads the 16-byte trailer at the end of an installation file to find where the embedded
 * installer lies, and copies such a byte range into a new file. FindEmbeddedSetup checks the
 * trailer's two offsets against the file size before returning a range. ExtractRange then copies
 * that range through a fixed buffer. Both rely on ReadExactly for positioned reads that tolerate
 * short reads and signals.
 */
#include "tools/ks-launch/EmbeddedSetup.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t kTrailerSize = 16;

// Bytes are assembled lowest first: 10 27 00 00 gives 0x2710, or 10000. A value of 0x80000000 or
// more comes out negative, which the caller rejects.
int32_t LittleEndian32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// pread leaves the descriptor's own offset alone. Returns false on a read error or when the file
// ends before `size` bytes arrive.
bool ReadExactly(int fd, void* buffer, size_t size, int64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    // Each pass reads at least one byte, gives up, or was cut short by a signal.
    while (size > 0) {
        const ssize_t count = pread(fd, bytes, size, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<size_t>(count);
        offset += count;
    }
    return true;
}

}  // namespace

std::optional<ByteRange> FindEmbeddedSetup(const std::string& installFile, std::string& error) {
    platform::UniqueFd fd(open(installFile.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd || fstat(fd.get(), &info) != 0) {
        error = SystemError("cannot read " + installFile);
        return std::nullopt;
    }
    std::array<unsigned char, kTrailerSize> trailer;
    const int64_t fileSize = info.st_size;
    if (fileSize < kTrailerSize || !ReadExactly(fd.get(), trailer.data(), trailer.size(), fileSize - kTrailerSize)) {
        error = installFile + " has no trailer";
        return std::nullopt;
    }
    const int64_t setupStart = LittleEndian32(trailer.data());
    const int64_t descriptionStart = LittleEndian32(trailer.data() + 4);
    // Keeps the range ordered and ending before the trailer, so ExtractRange never reads the
    // trailer as installer bytes.
    if (setupStart < 0 || setupStart > descriptionStart || descriptionStart > fileSize - kTrailerSize) {
        error = installFile + " has a damaged trailer";
        return std::nullopt;
    }
    // The launcher comes first, so a copy can never start at 0; files from
    // before the installer was carried along have 0 there.
    if (setupStart == 0)
        return ByteRange{descriptionStart, 0};
    // Offsets 3000 and 5000 in a 5016-byte file give the range {3000, 2000}.
    return ByteRange{setupStart, descriptionStart - setupStart};
}

bool ExtractRange(const std::string& installFile, ByteRange range, const std::string& destination, mode_t mode,
                  std::string& error) {
    platform::UniqueFd source(open(installFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) {
        error = SystemError("cannot read " + installFile);
        return false;
    }
    platform::UniqueFd target(open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    // The umask must not take the execute bit from the installer.
    if (!target || fchmod(target.get(), mode) != 0) {
        error = SystemError("cannot create " + destination);
        return false;
    }
    std::array<char, 65536> buffer;
    // Each pass copies at most 65536 bytes: a 100000-byte range takes 65536, then 34464. A
    // zero-size range leaves an empty file.
    for (int64_t done = 0; done < range.size;) {
        const size_t chunk = static_cast<size_t>(std::min<int64_t>(range.size - done, buffer.size()));
        if (!ReadExactly(source.get(), buffer.data(), chunk, range.offset + done)) {
            error = "cannot read the installer from " + installFile;
            return false;
        }
        if (!platform::WriteAll(target.get(), {buffer.data(), chunk})) {
            error = SystemError("cannot write " + destination);
            return false;
        }
        done += static_cast<int64_t>(chunk);
    }
    // A failing close counts as a failed write, so a short file is not reported as extracted.
    if (!target.Close()) {
        error = SystemError("cannot write " + destination);
        return false;
    }
    return true;
}
