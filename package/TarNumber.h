// Number fields of tar headers.
#pragma once

#include <cstddef>
#include <cstdint>

// Octal number field as tar writes it: optional leading blanks, digits, then
// a blank or NUL. GNU tar's base-256 form (first byte with the high bit set)
// is accepted too.
inline uint64_t ParseTarNumber(const char* field, size_t width) {
    const auto* p = reinterpret_cast<const unsigned char*>(field);
    uint64_t value = 0;
    if (width > 0 && (p[0] & 0x80) != 0) {
        value = p[0] & 0x3F;
        for (size_t i = 1; i < width; ++i)
            value = (value << 8) | p[i];
        return value;
    }
    size_t i = 0;
    while (i < width && p[i] == ' ')
        ++i;
    for (; i < width && p[i] >= '0' && p[i] <= '7'; ++i)
        value = (value << 3) | static_cast<uint64_t>(p[i] - '0');
    return value;
}
