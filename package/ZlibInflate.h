// Inflation of zlib streams the way the package stores them: input in steps of
// at most 256 bytes, a 4096-byte output window and the synchronising flush.
// Damaged data simply stops producing output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <zlib.h>

class ZlibInflater {
public:
    static constexpr size_t kInputStep = 256;
    static constexpr size_t kOutputWindow = 4096;
    using Sink = std::function<void(const char* data, size_t size)>;

    ZlibInflater();
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    // Feeds one chunk of at most kInputStep bytes and hands every piece of
    // output to `sink`. Keeps inflating the chunk while zlib reports plain
    // progress; stops at the end of the stream or at an error.
    void Feed(const char* data, size_t size, const Sink& sink);

private:
    z_stream stream_{};
    bool ready_ = false;
};

// Fills `buffer` with up to `size` bytes of input; 0 once there is no more.
using ZlibSource = std::function<size_t(char* buffer, size_t size)>;

// Inflates what `source` delivers, a step at a time, and hands `sink` at
// most `limit` bytes of output in all; stops taking input once they are out.
// Returns the bytes handed out.
uint64_t InflateZlib(const ZlibSource& source, const ZlibInflater::Sink& sink, uint64_t limit);
