// An archive read on a thread of its own, a few chunks ahead of the caller,
// so that decompressing the next entries overlaps with writing the current
// one (as tar overlaps with its gzip process). The caller sees an ordinary
// ArchiveReader; the wrapped reader is used by one thread at a time.
#pragma once

#include "package/ArchiveReader.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class ReadAheadArchive final : public ArchiveReader {
public:
    explicit ReadAheadArchive(std::unique_ptr<ArchiveReader> reader);
    ~ReadAheadArchive() override;
    ReadAheadArchive(const ReadAheadArchive&) = delete;
    ReadAheadArchive& operator=(const ReadAheadArchive&) = delete;

    // Passes over the rest of the current entry's data (already decoded).
    bool SkipEntryData() override;
    // Opens the wrapped reader and starts reading ahead.
    bool Open(const std::string& path, int64_t offset, int64_t size) override;
    bool Close() override;
    bool NextEntry(ArchiveEntryInfo& info) override;
    EntryDataReader* EntryData() override;
    // As the wrapped reader said when its walk ended.
    bool StoppedOnError() const override { return stoppedOnError_; }

private:
    // What the reading thread hands over, in archive order. An entry's data
    // ends with an empty chunk.
    struct Piece {
        enum class Kind { Entry, Data, End } kind = Kind::End;
        ArchiveEntryInfo info;  // Entry
        bool hasData = false;   // Entry: the wrapped reader had data for it
        std::string bytes;      // Data
        bool damaged = false;   // End: the wrapped reader stopped on error
    };

    class Data final : public EntryDataReader {
    public:
        explicit Data(ReadAheadArchive& archive) : archive_(archive) {}
        size_t Read(void* buffer, size_t size) override { return archive_.ReadData(buffer, size); }

    private:
        ReadAheadArchive& archive_;
    };

    void ReadAhead();
    // False once the caller closed the archive.
    bool Put(Piece piece);
    Piece Take();
    size_t ReadData(void* buffer, size_t size);

    std::unique_ptr<ArchiveReader> reader_;
    std::thread reading_;
    Data data_{*this};

    // Each side sleeps only on an empty (caller) or full (reader) queue and
    // is woken only then, the reader once half the queue is free again: a
    // wake-up per piece would cost more than the overlap gains.
    std::mutex mutex_;  // guards everything down to closing_
    std::condition_variable pieceReady_;
    std::condition_variable spaceFree_;
    std::deque<Piece> pieces_;
    bool callerWaiting_ = false;
    bool readerWaiting_ = false;
    bool closing_ = false;

    // The caller's side, on the caller's thread only.
    bool onEntry_ = false;        // an entry is current
    bool entryHasData_ = false;
    bool dataEnded_ = true;       // its data has been taken to the end
    bool archiveEnded_ = false;
    bool stoppedOnError_ = false;
    std::string chunk_;           // data taken but not yet read
    size_t chunkRead_ = 0;
};
