/*
 * Runs the wrapped reader's walk on a thread of its own, which queues an Entry piece per entry,
 * that entry's data as chunks ending in an empty one, and a final End piece. NextEntry,
 * SkipEntryData and the Data reader take those pieces in order on the caller's thread. Close, also
 * run by the destructor, wakes and joins that thread.
 */
#include "engine/ReadAheadArchive.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {

constexpr size_t kChunk = 8192;
// About half a megabyte of decoded data waits at most.
constexpr size_t kMostPieces = 64;

}  // namespace

ReadAheadArchive::ReadAheadArchive(std::unique_ptr<ArchiveReader> reader) : reader_(std::move(reader)) {}

ReadAheadArchive::~ReadAheadArchive() { Close(); }

bool ReadAheadArchive::Open(const std::string& path, int64_t offset, int64_t size) {
    // A thread not yet joined by Close means the archive is still open, so a second Open fails
    // without touching the wrapped reader.
    if (reading_.joinable() || !reader_->Open(path, offset, size))
        return false;
    closing_ = false;
    pieces_.clear();
    onEntry_ = entryHasData_ = archiveEnded_ = stoppedOnError_ = false;
    dataEnded_ = true;
    chunk_.clear();
    chunkRead_ = 0;
    try {
        reading_ = std::thread([this] { ReadAhead(); });
    } catch (const std::system_error&) {
        // The wrapped reader was opened above, so it is closed again when no thread could be
        // started.
        reader_->Close();
        return false;
    }
    return true;
}

bool ReadAheadArchive::Close() {
    if (!reading_.joinable())
        return true;
    {
        std::lock_guard lock(mutex_);
        // Set under the lock and signalled so that a reading thread waiting in Put for space wakes
        // and stops.
        closing_ = true;
        spaceFree_.notify_one();
    }
    reading_.join();
    pieces_.clear();
    onEntry_ = false;
    return reader_->Close();
}

void ReadAheadArchive::ReadAhead() {
    ArchiveEntryInfo info;
    while (reader_->NextEntry(info)) {
        EntryDataReader* data = reader_->EntryData();
        if (!Put({Piece::Kind::Entry, info, data != nullptr, {}}))
            return;
        if (!data)
            continue;
        bool last = false;
        while (!last) {
            std::string bytes(kChunk, '\0');
            // A read that yields no bytes ends the entry, and that empty chunk is queued too, as
            // the end mark the caller looks for.
            bytes.resize(data->Read(bytes.data(), bytes.size()));
            last = bytes.empty();
            if (!Put({Piece::Kind::Data, {}, false, std::move(bytes)}))
                return;
        }
    }
    // Asked here, on the thread that walked; the caller learns it with the end.
    Piece end;
    end.damaged = reader_->StoppedOnError();
    Put(std::move(end));
}

bool ReadAheadArchive::Put(Piece piece) {
    std::unique_lock lock(mutex_);
    readerWaiting_ = true;
    spaceFree_.wait(lock, [this] { return closing_ || pieces_.size() < kMostPieces; });
    readerWaiting_ = false;
    if (closing_)
        return false;
    pieces_.push_back(std::move(piece));
    if (callerWaiting_)
        pieceReady_.notify_one();
    return true;
}

ReadAheadArchive::Piece ReadAheadArchive::Take() {
    std::unique_lock lock(mutex_);
    callerWaiting_ = true;
    pieceReady_.wait(lock, [this] { return !pieces_.empty(); });
    callerWaiting_ = false;
    Piece piece = std::move(pieces_.front());
    pieces_.pop_front();
    if (readerWaiting_ && pieces_.size() <= kMostPieces / 2)
        spaceFree_.notify_one();
    return piece;
}

bool ReadAheadArchive::NextEntry(ArchiveEntryInfo& info) {
    // After End the reading thread has returned, so another Take would wait forever.
    if (!reading_.joinable() || archiveEnded_)
        return false;
    // Drains what the caller left of the previous entry; otherwise the next piece taken would be a
    // Data piece, not the next entry.
    SkipEntryData();
    const Piece piece = Take();
    if (piece.kind == Piece::Kind::End) {
        archiveEnded_ = true;
        stoppedOnError_ = piece.damaged;
        onEntry_ = false;
        return false;
    }
    info = piece.info;
    onEntry_ = true;
    entryHasData_ = piece.hasData;
    dataEnded_ = !piece.hasData;
    return true;
}

bool ReadAheadArchive::SkipEntryData() {
    chunkRead_ = chunk_.size();
    while (!dataEnded_)
        dataEnded_ = Take().bytes.empty();
    return true;
}

EntryDataReader* ReadAheadArchive::EntryData() { return onEntry_ && entryHasData_ ? &data_ : nullptr; }

size_t ReadAheadArchive::ReadData(void* buffer, size_t size) {
    if (chunkRead_ == chunk_.size()) {
        if (dataEnded_)
            return 0;
        chunk_ = Take().bytes;
        chunkRead_ = 0;
        if (chunk_.empty()) {
            dataEnded_ = true;
            return 0;
        }
    }
    // Example: an 8192-byte chunk read 3000 at a time yields 3000, 3000 and 2192, and the next
    // call takes a fresh chunk.
    const size_t n = std::min(size, chunk_.size() - chunkRead_);
    std::memcpy(buffer, chunk_.data() + chunkRead_, n);
    chunkRead_ += n;
    return n;
}
