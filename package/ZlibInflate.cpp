/*
 * ZlibInflater keeps one z_stream across Feed calls, so a stream can arrive chunk by chunk.
 * InflateZlib pulls chunks from a source, feeds them in, and caps the total output through the
 * pass lambda.
 */
#include "package/ZlibInflate.h"

#include <algorithm>

// When init fails, ready_ stays false: Feed then produces nothing and the destructor skips
// inflateEnd.
ZlibInflater::ZlibInflater() { ready_ = inflateInit(&stream_) == Z_OK; }

ZlibInflater::~ZlibInflater() {
    if (ready_)
        inflateEnd(&stream_);
}

void ZlibInflater::Feed(const char* data, size_t size, const Sink& sink) {
    if (!ready_)
        return;
    char out[kOutputWindow];
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    // Bytes past kInputStep are dropped, so each chunk must fit in one step.
    stream_.avail_in = static_cast<uInt>(std::min(size, kInputStep));
    int rc = Z_OK;
    // The loop goes on while input remains or the window came back full, because a full window may
    // leave output pending.
    do {
        stream_.next_out = reinterpret_cast<Bytef*>(out);
        stream_.avail_out = sizeof out;
        rc = inflate(&stream_, Z_SYNC_FLUSH);
        const size_t produced = sizeof out - stream_.avail_out;
        if (produced > 0)
            sink(out, produced);
    } while (rc == Z_OK && (stream_.avail_in > 0 || stream_.avail_out == 0));
}

uint64_t InflateZlib(const ZlibSource& source, const ZlibInflater::Sink& sink, uint64_t limit) {
    uint64_t produced = 0;
    ZlibInflater inflater;
    // One step of input can inflate to far more than the limit leaves room for.
    const auto pass = [&](const char* p, size_t n) {
        // Example: with limit 1000 and 900 already produced, a 4096-byte piece passes only 100
        // bytes, and later pieces pass 0.
        const auto room = static_cast<size_t>(std::min<uint64_t>(n, limit - produced));
        if (room > 0)
            sink(p, room);
        produced += room;
    };
    char chunk[ZlibInflater::kInputStep];
    while (produced < limit) {
        const size_t got = source(chunk, sizeof chunk);
        if (got == 0)
            break;
        inflater.Feed(chunk, got, pass);
    }
    return produced;
}
