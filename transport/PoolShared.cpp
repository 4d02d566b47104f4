#include "transport/PoolShared.h"

#include "engine/InstallerLog.h"
#include "engine/ProgressSink.h"
#include "engine/TransferProgressRelay.h"
#include "engine/Translate.h"
#include "package/ArchiveReader.h"
#include "transport/CurlClient.h"
#include "transport/FtpThread.h"

#include <algorithm>

namespace {

constexpr int kUploadErrorCode = 240;
constexpr int kPermissionErrorCode = 241;
constexpr int kDeletedCode = 3;
constexpr int kPermissionSetCode = 160;

// The last component of a path, a folder's own name for a folder.
std::string LastComponent(std::string path) {
    if (path.ends_with('/'))
        path.pop_back();
    return path.substr(path.find_last_of('/') + 1);
}

std::string ErrorMessage(const CCurlClient& client, const std::string& text) {
    const CURLcode result = client.Result();
    if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST)
        return Tr("The connection with the FTP server has been lost.\n");
    // A 421 comes back as a time-out too; its text must reach the installer.
    if (client.Condition() == FtpCondition::TimedOut)
        return Tr("The FTP connection timed out.");
    return Tr("An error was encountered while uploading files to the FTP server.\n") + "\n" + text;
}

}  // namespace

void PoolShared::Log(const std::string& text) const {
    if (setup.log)
        setup.log->Write(text);
}

bool PoolShared::TakeItem(PoolItem& item, int& fileIndex) {
    std::lock_guard lock(queueMutex);
    if (queue.empty())
        return false;
    item = std::move(queue.front());
    queue.pop_front();
    fileIndex = nextFileIndex;
    if (!item.path.ends_with('/'))
        ++nextFileIndex;
    return true;
}

EntryDataReader* PoolShared::MoveArchiveTo(int64_t entryIndex) {
    if (archive == nullptr || entryIndex < entriesPassed)
        return nullptr;
    ArchiveEntryInfo info;
    for (; entriesPassed < entryIndex; ++entriesPassed) {
        if (!archive->NextEntry(info))
            return nullptr;
        archive->SkipEntryData();
    }
    if (!archive->NextEntry(info))
        return nullptr;
    ++entriesPassed;
    return archive->EntryData();
}

void PoolShared::SkipToEndOf(int64_t entryIndex) {
    if (MoveArchiveTo(entryIndex) != nullptr)
        archive->SkipEntryData();
}

void PoolShared::CountDone(int64_t size, bool uploaded) {
    if (setup.progress == nullptr)
        return;
    setup.progress->base += size;
    if (uploaded)
        setup.progress->speedBase += size;
}

std::size_t PoolShared::ChunkSize() const {
    const int speed = speedKilobytes;
    if (speed >= 25)
        return 8192;
    if (speed >= 13)
        return 4096;
    return 1024;
}

void PoolShared::ReportError(const CCurlClient& client, const std::string& text) {
    std::lock_guard lock(errorMutex);
    if (errorReported)
        return;
    errorReported = true;
    const std::string message = ErrorMessage(client, text);
    gate.Close();
    if (setup.reports) {
        const bool uploading = mode == PoolMode::Upload || mode == PoolMode::WritableTree;
        setup.reports->OnMessage(uploading ? kUploadErrorCode : kPermissionErrorCode, message, false, false, -1);
    }
}

void PoolShared::ReportItemDone(const PoolItem& item) {
    std::lock_guard lock(doneMutex);
    ++itemsDone;
    if (setup.reports == nullptr)
        return;
    if (mode == PoolMode::Delete) {
        const int64_t left = jobTotal - itemsDone - 1;
        setup.reports->OnTransferProgress(kDeletedCode, 0, left, 0, fileCount, left, LastComponent(item.path),
                                          itemsDone, jobTotal);
    } else {
        setup.reports->OnTransferProgress(kPermissionSetCode, 0, itemsDone, 0, jobTotal, 0, item.path,
                                          itemsDone - 1, jobTotal);
    }
}

void PoolShared::Finish() {
    finished = true;
    {
        std::lock_guard lock(threadsMutex);
        for (const std::unique_ptr<CFTPThread>& thread : threads) {
            thread->ReleaseWake();
            thread->ReleaseReadToken();
        }
    }
    gate.WakeWaiters();
}

bool PoolShared::AllThreadsIdle() const {
    return std::all_of(threads.begin(), threads.end(),
                       [](const std::unique_ptr<CFTPThread>& thread) { return thread->IsIdle(); });
}
