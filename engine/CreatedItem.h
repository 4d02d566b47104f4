// One file or folder an installation step wrote, kept so that a later step can
// tell whether the connection settings changed and remove what was created.
#pragma once

#include "engine/InstallSettings.h"

#include <cstdint>
#include <string>

// Where the item was created; the numbers appear in the log lines.
enum class ItemKind : int { FtpServer = 1, LocalDisk = 2 };

struct CreatedItem {
    bool done = false;  // really written, not only announced
    bool isFile = false;
    std::string path;  // an FTP path for FtpServer, a local path for LocalDisk
    ItemKind kind = ItemKind::FtpServer;
    std::uint64_t size = 0;  // 0 for a folder
    InstallSettings settings;
};
