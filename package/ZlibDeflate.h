// Compression with zlib in the three wrappings the package uses: zlib streams
// (description and its blocks), gzip (tar archives) and raw deflate (zip).
#pragma once

#include <string>
#include <string_view>

enum class DeflateFormat { Zlib, Gzip, Raw };

std::string Deflate(std::string_view bytes, DeflateFormat format);
