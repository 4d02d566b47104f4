// Compressed streams made for damage tests, with zlib as the tools use it.
#pragma once

#include "package/ZlibDeflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include <zlib.h>

// A zlib stream that inflates to `head` and then a long run of zeros, made
// without holding the zeros in memory: a small input that unpacks to
// gigabytes.
inline std::string ZlibWithZeros(std::string_view head, uint64_t zeros) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string block(1 << 20, '\0');
    std::string out;
    std::string buffer(1 << 16, '\0');
    const auto feed = [&](std::string_view input, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        z.avail_in = static_cast<uInt>(input.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(buffer.data(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (uint64_t left = zeros; left > 0;) {
        const auto size = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
        feed(std::string_view(block.data(), size), Z_NO_FLUSH);
        left -= size;
    }
    feed({}, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// The same in gzip, made in a moment however many the zeros: a series of
// gzip members, which readers take one after another as gzip -d does.
inline std::string GzipWithZeros(std::string_view head, uint64_t zeros) {
    constexpr uint64_t kPiece = 1 << 20;
    const std::string piece = Deflate(std::string(kPiece, '\0'), DeflateFormat::Gzip);
    std::string out = Deflate(head, DeflateFormat::Gzip);
    for (uint64_t i = 0; i < zeros / kPiece; ++i)
        out += piece;
    return out + Deflate(std::string(zeros % kPiece, '\0'), DeflateFormat::Gzip);
}

// A gzip stream of `data`; without its end when `ended` is false, as if the
// file had been cut exactly after the data.
inline std::string GzipOf(std::string_view data, bool ended = true) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, ended ? Z_FINISH : Z_SYNC_FLUSH), ended ? Z_STREAM_END : Z_OK);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string GzipWithoutEnd(std::string_view data) { return GzipOf(data, false); }
