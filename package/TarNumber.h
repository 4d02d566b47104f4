// Number fields of tar headers.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kTarBlockSize = 512;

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

// What libtar's oct_to_int (sscanf "%o" into an int) makes of the text at
// `at` of a header block, which is how it reads checksums and the sizes of
// long-name records: blanks, an optional sign, then octal digits for as long
// as they go, past the field's end too; 0 without digits.
inline int32_t ParseLibtarOctal(const unsigned char* block, size_t at) {
    const auto isBlank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t i = at;
    while (i < kTarBlockSize && isBlank(block[i]))
        ++i;
    const bool negative = i < kTarBlockSize && block[i] == '-';
    if (i < kTarBlockSize && (block[i] == '-' || block[i] == '+'))
        ++i;
    const size_t digitsAt = i;
    uint64_t value = 0;
    bool overflow = false;
    for (; i < kTarBlockSize && block[i] >= '0' && block[i] <= '7'; ++i) {
        overflow = overflow || value > (UINT64_MAX >> 3);
        value = (value << 3) | static_cast<uint64_t>(block[i] - '0');
    }
    if (i == digitsAt)
        return 0;
    if (overflow)
        value = UINT64_MAX;  // strtoul's answer to a number too large
    else if (negative)
        value = 0 - value;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}
