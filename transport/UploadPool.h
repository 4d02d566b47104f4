// CFTPPool: several FTP connections that work through one list of items at
// once. In the upload modes the package archive, which can only be read front
// to back, is still read exactly once and in order: a read token circulates
// among the threads in ring order, and only its holder touches the archive,
// while the others log in, make folders and finish their STOR meanwhile. In
// the job modes the threads take items as fast as they can, in waves that
// handle the contents of a folder before the folder.
#pragma once

#include "engine/CreatedItem.h"
#include "engine/InstallSettings.h"
#include "engine/InstallerWorkerThread.h"
#include "engine/ServerCaps.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ArchiveReader;
class InstallerLog;
class ProgressSink;
class TransferProgressRelay;
class CFTPThread;
struct PoolShared;

enum class PoolMode : int {
    Upload = 0,          // parent folders made, the file uploaded from the archive
    WritableTree = 1,    // parent folders made and set to 777, the file made empty and set to 666
    Delete = 2,          // folders removed, files deleted
    Permissions = 3,     // permissions set where they differ from the server's default
    AllPermissions = 4,  // permissions set on every item
};

struct PoolItem {
    std::string path;        // relative to the FTP folder; folders end in "/"
    std::string permission;  // octal text, e.g. "755"
    bool customPermission = false;
    int64_t size = -1;  // -1 when unknown
    // Which archive entry holds the item's data (0 for the first entry);
    // entries that were not queued lie between items. -1 for job items.
    int64_t entryIndex = -1;
};

// What a pool is built with; the pointers are not owned and outlive the pool.
struct PoolSetup {
    bool useServerPerms = false;
    bool onePassPermissions = false;
    ServerCaps caps;
    // Upload progress, fed only by the thread that holds the read token.
    TransferProgressRelay* progress = nullptr;
    // Receives the errors (240 upload, 241 permissions) and the per-item
    // reports of the jobs (code 3 deletion, 160 permissions).
    ProgressSink* reports = nullptr;
    InstallerLog* log = nullptr;  // the log and its record of created items
    std::string packageFolderName;
};

class CFTPPool final : public PoolControl {
public:
    explicit CFTPPool(const PoolSetup& setup);
    ~CFTPPool() override;
    CFTPPool(const CFTPPool&) = delete;
    CFTPPool& operator=(const CFTPPool&) = delete;

    // Queues one item per archive entry, in archive order: the entry's first
    // folder becomes the package folder name (ArchiveTargetName); entries
    // without a root folder and names that are not safe are left out (and
    // logged). Adds up the sizes and counts the files. The reader is left
    // at the archive's end.
    void FillFromCatalogue(ArchiveReader& reader);
    std::vector<PoolItem> Items() const;
    // The reader the upload modes read the files from, opened afresh on the
    // same archive; not owned.
    void SetArchive(ArchiveReader* reader);
    int64_t TotalBytes() const;
    int FileCount() const;

    // Uploads the queue (mode 0, or 1 with `writableTree`) with `threadCount`
    // connections to `ftpUrl`; every file and folder made is recorded in the
    // log's record under `kind`, and files recorded as done there are
    // skipped. With `deleteFirst` each file is deleted before its upload.
    // False when stopped by Abort or when an error was reported during the
    // run (the report carries the text), so a failed upload never passes for
    // a finished one. False at once when a run is going or Abort came first.
    bool Run(int threadCount, const std::string& ftpUrl, const InstallSettings& settings, ItemKind kind,
             bool writableTree, bool deleteFirst);
    // Deletes (mode 2) or sets permissions (3, 4) on `items`. False when
    // stopped by Abort or when an error was reported (modes 3 and 4).
    bool RunJob(int threadCount, const std::string& ftpUrl, const std::vector<PoolItem>& items, PoolMode mode);

    // Control from the worker that owns the transfer (PoolControl), from any
    // thread. Abort returns once the run has ended (at once when none is
    // going), also when the pool is paused; the pool then never runs again.
    void Pause() override;
    void Resume() override;
    void Abort() override;
    void SetSpeed(int kilobytesPerSecond) override;

private:
    std::unique_ptr<PoolShared> shared_;
};
