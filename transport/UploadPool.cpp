/*
 * Implements CFTPPool over a PoolShared state that the pool's CFTPThread workers share.
 * FillFromCatalogue builds the item list once. Each Run or RunJob then marks the run as going,
 * loads the queue, starts fresh threads, joins them and clears the running flag, which wakes any
 * Abort waiting for it. Run handles all items in one batch, with the read token starting at the
 * first thread; RunJob splits its items into waves and starts new threads for each wave. Abort
 * sets stoppedByUser, and after that every later run refuses to start.
 */
#include "transport/UploadPool.h"

#include "engine/TargetNames.h"
#include "package/ArchiveReader.h"
#include "package/EntryNames.h"
#include "transport/FtpThread.h"
#include "transport/JobWaves.h"
#include "transport/PoolShared.h"

#include <algorithm>

CFTPPool::CFTPPool(const PoolSetup& setup) : shared_(std::make_unique<PoolShared>(setup)) {}

CFTPPool::~CFTPPool() = default;

void CFTPPool::FillFromCatalogue(ArchiveReader& reader) {
    PoolShared& pool = *shared_;
    ArchiveEntryInfo entry;
    // The data of every entry is skipped, and entryIndex counts left-out entries too; e.g. an
    // unsafe entry at index 2 is dropped and the next item gets entryIndex 3.
    for (int64_t entryIndex = 0; reader.NextEntry(entry); ++entryIndex) {
        reader.SkipEntryData();
        const std::optional<std::string> path = IsSafeArchiveEntryName(entry.name)
                                                    ? ArchiveTargetName(entry.name, pool.setup.packageFolderName)
                                                    : std::nullopt;
        if (!path) {
            // It would land outside the package folder (or nowhere sensible).
            pool.Log("Skipped unsafe archive entry: " + entry.name + "\n");
            continue;
        }
        // An empty target is dropped without a log line; its entry index is still used up.
        if (path->empty())
            continue;
        PoolItem item;
        item.path = *path;
        item.permission = entry.modeOctal;
        item.customPermission = entry.customPermission;
        item.size = static_cast<int64_t>(entry.size);
        item.entryIndex = entryIndex;
        pool.totalBytes += item.size;
        // Folders end in "/" and do not count toward fileCount, but their sizes still add to
        // totalBytes.
        if (!item.path.ends_with('/'))
            ++pool.fileCount;
        pool.items.push_back(std::move(item));
    }
}

// Returns a copy of the items.
std::vector<PoolItem> CFTPPool::Items() const { return shared_->items; }

void CFTPPool::SetArchive(ArchiveReader* reader) { shared_->archive = reader; }

int64_t CFTPPool::TotalBytes() const { return shared_->totalBytes; }

int CFTPPool::FileCount() const { return shared_->fileCount; }

namespace {

// Marks the run as going, unless one is or the pool was stopped already.
bool BeginRun(PoolShared& pool, PoolMode mode, const std::string& ftpUrl) {
    {
        std::lock_guard lock(pool.runMutex);
        if (pool.running || pool.stoppedByUser)
            return false;
        pool.running = true;
        pool.finished = false;
    }
    pool.mode = mode;
    pool.ftpUrl = ftpUrl;
    pool.errorReported = false;
    pool.folders.Clear();
    pool.nextFileIndex = 0;
    return true;
}

// True unless the user stopped the run or an error was reported: a run whose
// only thread failed must not pass for a finished upload.
bool EndRun(PoolShared& pool) {
    std::lock_guard lock(pool.runMutex);
    pool.running = false;
    pool.runEnded.notify_all();
    return !pool.stoppedByUser && !pool.errorReported;
}

// Runs the queue with `count` fresh threads and returns once they ended.
void RunThreads(PoolShared& pool, int count, bool ring) {
    {
        std::lock_guard lock(pool.threadsMutex);
        for (int index = 0; index < count; ++index)
            pool.threads.push_back(std::make_unique<CFTPThread>(pool, index));
        for (const std::unique_ptr<CFTPThread>& thread : pool.threads)
            thread->Start();
        // In ring mode only the first thread is released; the wake and the read token then pass on
        // in ring order.
        if (ring) {
            pool.threads.front()->ReleaseWake();
            pool.threads.front()->ReleaseReadToken();
        }
        // An Abort that came before the threads existed released nothing.
        if (pool.finished) {
            for (const std::unique_ptr<CFTPThread>& thread : pool.threads) {
                thread->ReleaseWake();
                thread->ReleaseReadToken();
            }
        }
    }
    // Joined outside threadsMutex, which is held only while the thread list changes.
    for (const std::unique_ptr<CFTPThread>& thread : pool.threads)
        thread->Join();
    std::lock_guard lock(pool.threadsMutex);
    // Cleared so that the next wave of RunJob starts with new threads and index 0.
    pool.threads.clear();
}

}  // namespace

bool CFTPPool::Run(int threadCount, const std::string& ftpUrl, const InstallSettings& settings, ItemKind kind,
                   bool writableTree, bool deleteFirst) {
    PoolShared& pool = *shared_;
    if (!BeginRun(pool, writableTree ? PoolMode::WritableTree : PoolMode::Upload, ftpUrl))
        return false;
    pool.settings = settings;
    pool.kind = kind;
    pool.deleteFirst = deleteFirst;
    pool.entriesPassed = 0;
    pool.queue.assign(pool.items.begin(), pool.items.end());
    // A count of 0 or below still runs one thread.
    RunThreads(pool, std::max(1, threadCount), true);
    return EndRun(pool);
}

bool CFTPPool::RunJob(int threadCount, const std::string& ftpUrl, const std::vector<PoolItem>& items,
                      PoolMode mode) {
    PoolShared& pool = *shared_;
    if (!BeginRun(pool, mode, ftpUrl))
        return false;
    pool.jobTotal = static_cast<int>(items.size());
    pool.itemsDone = 0;
    // With onePassPermissions set, permission jobs run every item in one wave; otherwise
    // TakeNextWave splits them, contents before their folders.
    const bool onePass =
        pool.setup.onePassPermissions && (mode == PoolMode::Permissions || mode == PoolMode::AllPermissions);
    std::vector<PoolItem> remaining = items;
    // A finished pool, as after Abort, starts no further waves; the empty-wave check below also
    // ends the loop.
    while (!remaining.empty() && !pool.finished) {
        std::vector<PoolItem> wave;
        if (onePass)
            wave.swap(remaining);
        else
            wave = TakeNextWave(remaining);
        if (wave.empty())
            break;
        pool.queue.assign(wave.begin(), wave.end());
        RunThreads(pool, std::max(1, threadCount), false);
    }
    return EndRun(pool);
}

void CFTPPool::Pause() { shared_->gate.Close(); }

void CFTPPool::Resume() { shared_->gate.Open(); }

// Needs no lock of the installer: the installer may call it while its own
// worker waits in Run.
void CFTPPool::Abort() {
    PoolShared& pool = *shared_;
    std::unique_lock lock(pool.runMutex);
    pool.stoppedByUser = true;
    // runMutex is released around Finish, then Abort waits until EndRun clears running, which is
    // at once when no run is going.
    lock.unlock();
    pool.Finish();
    lock.lock();
    pool.runEnded.wait(lock, [&pool] { return !pool.running; });
}

// Only stores the rate in the shared state.
void CFTPPool::SetSpeed(int kilobytesPerSecond) { shared_->speedKilobytes = kilobytesPerSecond; }
