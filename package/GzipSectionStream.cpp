#include "package/GzipSectionStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr unsigned char kGzipMagic0 = 0x1F;
constexpr unsigned char kGzipMagic1 = 0x8B;
// 15-bit window, +16: expect a gzip header and trailer (no zlib or raw data).
constexpr int kGzipWindowBits = 15 + 16;
}  // namespace

GzipSectionStream::GzipSectionStream(const std::string& path, int64_t offset, int64_t size)
    : section_(path, offset, size), input_(new unsigned char[kInputBuffer]) {
    if (!section_.IsOpen())
        return;
    // The first two bytes decide between gzip and plain bytes; a section
    // shorter than that is plain.
    EnsureInput(2);
    if (!AtGzipMagic()) {
        mode_ = Mode::Plain;
        return;
    }
    streamReady_ = inflateInit2(&stream_, kGzipWindowBits) == Z_OK;
    decoderFailed_ = !streamReady_;
    mode_ = streamReady_ ? Mode::Inflate : Mode::Ended;
}

GzipSectionStream::~GzipSectionStream() {
    if (streamReady_)
        inflateEnd(&stream_);
}

bool GzipSectionStream::IsOpen() const { return section_.IsOpen() && !decoderFailed_; }

bool GzipSectionStream::AtGzipMagic() const {
    return inputEnd_ - inputStart_ >= 2 && input_[inputStart_] == kGzipMagic0 &&
           input_[inputStart_ + 1] == kGzipMagic1;
}

bool GzipSectionStream::EnsureInput(size_t wanted) {
    if (inputEnd_ - inputStart_ >= wanted)
        return true;
    // Move the unread rest to the front, then top up from the section.
    std::memmove(input_.get(), input_.get() + inputStart_, inputEnd_ - inputStart_);
    inputEnd_ -= inputStart_;
    inputStart_ = 0;
    while (inputEnd_ < wanted) {
        const size_t got = section_.Read(input_.get() + inputEnd_, kInputBuffer - inputEnd_);
        if (got == 0)
            return false;
        inputEnd_ += got;
    }
    return true;
}

size_t GzipSectionStream::Read(void* buffer, size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    if (mode_ == Mode::Plain)
        return ReadPlain(out, count);
    // Readers ask for one 512-byte tar block at a time; inflating into a large
    // window instead keeps zlib's per-call cost off every block.
    size_t delivered = 0;
    while (delivered < count) {
        if (decodedStart_ == decodedEnd_) {
            if (mode_ != Mode::Inflate)
                break;
            decodedStart_ = 0;
            decodedEnd_ = ReadInflated(decoded_.get(), kOutputBuffer);
            if (decodedEnd_ == 0)
                break;
        }
        const size_t n = std::min(count - delivered, decodedEnd_ - decodedStart_);
        std::memcpy(out + delivered, decoded_.get() + decodedStart_, n);
        decodedStart_ += n;
        delivered += n;
    }
    return delivered;
}

size_t GzipSectionStream::ReadPlain(unsigned char* out, size_t count) {
    size_t delivered = 0;
    // Bytes already taken in while looking for the magic go first.
    const size_t buffered = std::min(count, inputEnd_ - inputStart_);
    std::memcpy(out, input_.get() + inputStart_, buffered);
    inputStart_ += buffered;
    delivered += buffered;
    while (delivered < count) {
        const size_t got = section_.Read(out + delivered, count - delivered);
        if (got == 0) {
            mode_ = Mode::Ended;
            break;
        }
        delivered += got;
    }
    return delivered;
}

size_t GzipSectionStream::ReadInflated(unsigned char* out, size_t count) {
    size_t delivered = 0;
    while (delivered < count && mode_ == Mode::Inflate) {
        if (inputStart_ == inputEnd_ && !EnsureInput(1)) {
            mode_ = Mode::Ended;  // section over before the stream's end: truncated
            damaged_ = true;
            break;
        }
        stream_.next_in = input_.get() + inputStart_;
        stream_.avail_in = static_cast<uInt>(inputEnd_ - inputStart_);
        stream_.next_out = out + delivered;
        stream_.avail_out = static_cast<uInt>(std::min<size_t>(count - delivered, UINT_MAX));
        const int rc = inflate(&stream_, Z_NO_FLUSH);
        inputStart_ = inputEnd_ - stream_.avail_in;
        delivered = static_cast<size_t>(stream_.next_out - out);
        if (rc == Z_STREAM_END) {
            // Like gzread: another member may follow; anything else after the
            // first member's end is ignored.
            if (EnsureInput(2) && AtGzipMagic() && inflateReset(&stream_) == Z_OK)
                continue;
            mode_ = Mode::Ended;
        } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && stream_.avail_in == 0)) {
            mode_ = Mode::Ended;  // damaged data (or out of memory): no more output
            damaged_ = true;
        }
    }
    return delivered;
}
