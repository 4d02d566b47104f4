// The installer program carried inside an installation file. The file is
// [launcher][installer][package sections][trailer]; the trailer's first offset
// is where the installer starts, its second (the package description) where
// it ends. Equal offsets mean the file carries no installer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <sys/types.h>

struct ByteRange {
    int64_t offset = 0;
    int64_t size = 0;
};

// The installer's range; nothing, with `error` set, when the file has no
// valid trailer.
std::optional<ByteRange> FindEmbeddedSetup(const std::string& installFile, std::string& error);
// Copies `range` into the new file `destination` with `mode`; an existing
// file or link there is an error, never overwritten.
bool ExtractRange(const std::string& installFile, ByteRange range, const std::string& destination, mode_t mode,
                  std::string& error);
