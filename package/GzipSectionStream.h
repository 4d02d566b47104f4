// Reading one section of the installation file through a gzip decoder. The
// decoder's input is clipped to the section, so it never reads what follows
// (the next section or the trailer). A section that does not begin with the
// gzip magic 0x1F 0x8B is handed out as it is. Damaged data simply stops
// producing output; Damaged() tells that from the end of the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <zlib.h>

#include "package/SectionReader.h"

class GzipSectionStream {
public:
    static constexpr size_t kInputBuffer = 16384;
    static constexpr size_t kOutputBuffer = 65536;

    GzipSectionStream(const std::string& path, int64_t offset, int64_t size);
    ~GzipSectionStream();
    GzipSectionStream(const GzipSectionStream&) = delete;
    GzipSectionStream& operator=(const GzipSectionStream&) = delete;

    // The installation file could be opened and the decoder set up (an empty
    // section is open and simply delivers nothing).
    bool IsOpen() const;
    // The section began with the gzip magic and is being inflated.
    bool IsCompressed() const { return mode_ == Mode::Inflate; }
    // The compressed data ended before the end of its gzip stream or did
    // not decode: what Read delivered is all there is, and it falls short.
    bool Damaged() const { return damaged_; }

    // Fills `buffer` with up to `count` decoded bytes; fewer only at the end
    // of the data (end of the section, end of the last gzip member, or
    // damaged data). 0 once nothing more comes.
    size_t Read(void* buffer, size_t count);

private:
    enum class Mode { Plain, Inflate, Ended };

    // Makes at least `wanted` unread input bytes available, reading from the
    // section as needed; false when the section ends first.
    bool EnsureInput(size_t wanted);
    size_t ReadPlain(unsigned char* out, size_t count);
    size_t ReadInflated(unsigned char* out, size_t count);
    bool AtGzipMagic() const;

    SectionReader section_;
    std::unique_ptr<unsigned char[]> input_;
    size_t inputStart_ = 0;  // first unread byte in input_
    size_t inputEnd_ = 0;    // one past the last valid byte in input_
    std::unique_ptr<unsigned char[]> decoded_{new unsigned char[kOutputBuffer]};
    size_t decodedStart_ = 0;  // first byte not yet handed out
    size_t decodedEnd_ = 0;
    z_stream stream_{};
    bool streamReady_ = false;
    bool decoderFailed_ = false;
    bool damaged_ = false;
    Mode mode_ = Mode::Ended;
};
