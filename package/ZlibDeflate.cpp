/*
 * Compresses a whole buffer in one deflate call at best compression. The output is sized by
 * deflateBound so that Z_FINISH can finish in a single pass, and it is then trimmed to total_out.
 */
#include "package/ZlibDeflate.h"

#include <zlib.h>

namespace {

int WindowBits(DeflateFormat format) {
    switch (format) {
    // Adding 16 to the window bits makes zlib write a gzip header and trailer; negative bits give
    // raw deflate with no wrapper.
    case DeflateFormat::Gzip: return 15 + 16;
    case DeflateFormat::Raw: return -15;
    default: return 15;
    }
}

}  // namespace

std::string Deflate(std::string_view bytes, DeflateFormat format) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, WindowBits(format), 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}
