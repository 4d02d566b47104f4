// The upload source of one package file: the bytes come straight from the
// archive, which this source touches only once its thread holds the read
// token. When the file's data is handed out it counts the file done and
// passes the token on; a big file wakes the next thread shortly before its
// end, so that its login and STOR overlap this transfer.
#pragma once

#include "engine/TransferInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CFTPThread;
class EntryDataReader;
struct PoolItem;
struct PoolShared;

class CPackageFileSource final : public CUploadSource {
public:
    CPackageFileSource(PoolShared& pool, CFTPThread& thread, int threadIndex, const PoolItem& item,
                       std::size_t recordIndex, bool bigFile);

    std::size_t BytesRead() const override { return handedOut_; }
    std::size_t Read(char* destination, std::size_t size, std::size_t count) override;
    // After a successful transfer: does what the end of the data does, for
    // transfers that never asked for it (an empty file, or the library
    // stopping at the announced size). False when the run finished first.
    bool Complete();

private:
    bool TakeToken();
    // Passes the token on; a complete file is counted and marked done.
    void HandleEnd(bool complete);
    void WakeNextOnce();

    PoolShared& pool_;
    CFTPThread& thread_;
    const int threadIndex_;
    const std::string path_;
    const int64_t entryIndex_;
    const uint64_t size_;
    const std::size_t recordIndex_;
    const bool bigFile_;
    const std::size_t chunkSize_;
    EntryDataReader* data_ = nullptr;
    std::size_t handedOut_ = 0;
    bool tokenTaken_ = false;
    bool tokenLost_ = false;  // the run finished while waiting for it
    bool nextWoken_;  // a small file's thread wakes the next one before reading
    bool endHandled_ = false;
};
