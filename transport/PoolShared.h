// What the pool's threads share: the run's settings, the queue, the folder
// map, the counters, the flags and the reports to the installer. Each piece
// of data has its own lock; ordering between the threads goes only through
// the per-thread semaphores of CFTPThread.
#pragma once

#include "engine/CreatedItem.h"
#include "engine/InstallSettings.h"
#include "transport/FolderMap.h"
#include "transport/PauseGate.h"
#include "transport/UploadPool.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ArchiveReader;
class CCurlClient;
class EntryDataReader;

struct PoolShared {
    explicit PoolShared(const PoolSetup& poolSetup) : setup(poolSetup) {}

    void Log(const std::string& text) const;

    // Hands out the next item; `fileIndex` counts the files handed out
    // before it. False when the queue is empty.
    bool TakeItem(PoolItem& item, int& fileIndex);

    // Moves the archive to the entry `entryIndex`, passing over the entries
    // before it, and returns its data; null when the archive ends first.
    // Only the holder of the read token calls it.
    EntryDataReader* MoveArchiveTo(int64_t entryIndex);
    void SkipToEndOf(int64_t entryIndex);

    // Adds a file's bytes to the progress; uploaded bytes also count for the
    // speed. Only the holder of the read token calls it.
    void CountDone(int64_t size, bool uploaded);
    // The upload bytes to hand out per read at the measured speed.
    std::size_t ChunkSize() const;

    // The first error of a run reaches the installer (240 while uploading,
    // 241 while setting permissions) and closes the pause gate, so that the
    // other threads stand still until the installer resumes or aborts; later
    // ones are only logged by their threads.
    void ReportError(const CCurlClient& client, const std::string& text);
    // The per-item report of the jobs.
    void ReportItemDone(const PoolItem& item);

    // Sets the run finished and releases every wait of every thread.
    void Finish();
    bool AllThreadsIdle() const;

    const PoolSetup setup;

    // The run (set before its threads start).
    PoolMode mode = PoolMode::Upload;
    std::string ftpUrl;
    InstallSettings settings;
    ItemKind kind = ItemKind::FtpServer;
    bool deleteFirst = false;
    ArchiveReader* archive = nullptr;

    // The package, from the catalogue.
    std::vector<PoolItem> items;
    int64_t totalBytes = 0;
    int fileCount = 0;

    // Guarded by the read token: the archive entries passed so far.
    int64_t entriesPassed = 0;

    std::mutex queueMutex;
    std::deque<PoolItem> queue;
    int nextFileIndex = 0;

    FolderMap folders;

    std::mutex doneMutex;
    int jobTotal = 0;
    int itemsDone = 0;

    std::mutex errorMutex;
    bool errorReported = false;

    std::atomic<bool> finished{false};
    std::atomic<bool> stoppedByUser{false};
    std::atomic<int> speedKilobytes{0};
    PauseGate gate;

    // The threads of the current run or wave in ring order. Filled and
    // cleared by the running call under threadsMutex; the threads themselves
    // read it without the lock while they run.
    mutable std::mutex threadsMutex;
    std::vector<std::unique_ptr<CFTPThread>> threads;

    // Whether a run is going, for Abort to wait on.
    std::mutex runMutex;
    std::condition_variable runEnded;
    bool running = false;
};
