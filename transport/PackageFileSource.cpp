#include "transport/PackageFileSource.h"

#include "engine/InstallerLog.h"
#include "package/ArchiveReader.h"
#include "transport/FtpThread.h"
#include "transport/PoolShared.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
// Bytes before the end of a big file at which the next thread is woken.
constexpr uint64_t kWakeAhead = 16384;
}  // namespace

CPackageFileSource::CPackageFileSource(PoolShared& pool, CFTPThread& thread, int threadIndex, const PoolItem& item,
                                       std::size_t recordIndex, bool bigFile)
    : pool_(pool), thread_(thread), threadIndex_(threadIndex), path_(item.path), entryIndex_(item.entryIndex),
      size_(static_cast<uint64_t>(std::max<int64_t>(item.size, 0))), recordIndex_(recordIndex), bigFile_(bigFile),
      chunkSize_(pool.ChunkSize()), nextWoken_(!bigFile) {}

bool CPackageFileSource::TakeToken() {
    if (!tokenTaken_) {
        tokenTaken_ = true;
        tokenLost_ = !thread_.TakeReadToken();
    }
    return !tokenLost_;
}

std::size_t CPackageFileSource::Read(char* destination, std::size_t size, std::size_t count) {
    if (endHandled_)
        return 0;
    if (!TakeToken() || pool_.finished) {
        char line[64];
        std::snprintf(line, sizeof line, "Thread %i is aborting its read op (path ", threadIndex_);
        pool_.Log(line + path_ + ")\n");
        return CURL_READFUNC_ABORT;
    }
    if (data_ == nullptr)
        data_ = pool_.MoveArchiveTo(entryIndex_);
    // An archive that ends early hands out too few bytes: the transfer
    // fails and the failure is reported.
    const std::size_t got = data_ ? data_->Read(destination, std::min(chunkSize_, size * count)) : 0;
    handedOut_ += got;
    if (bigFile_ && size_ < handedOut_ + kWakeAhead)
        WakeNextOnce();
    if (handedOut_ >= size_)
        HandleEnd(true);
    else if (got == 0)
        HandleEnd(false);  // cut short: the transfer fails, the file is not done
    return got;
}

bool CPackageFileSource::Complete() {
    if (endHandled_)
        return true;
    if (!TakeToken())
        return false;
    if (data_ == nullptr)
        pool_.SkipToEndOf(entryIndex_);
    HandleEnd(true);
    return true;
}

void CPackageFileSource::HandleEnd(bool complete) {
    endHandled_ = true;
    WakeNextOnce();
    if (complete) {
        pool_.CountDone(static_cast<int64_t>(size_), true);
        if (pool_.setup.log)
            pool_.setup.log->MarkDone(recordIndex_);
    }
    thread_.PassReadToken();
}

void CPackageFileSource::WakeNextOnce() {
    if (std::exchange(nextWoken_, true))
        return;
    thread_.WakeNext();
}
