// GNU long-name ('L') and long-link ('K') records: a header whose data is the
// name or link target of the entry after it. libtar allocates whatever size
// such a header claims before it reads a byte of the record, so both tar
// walks (TarSection and the entry count) refuse records longer than any path
// the system takes, and stop there as on a damaged header.
#pragma once

#include "package/TarNumber.h"

#include <climits>
#include <cstdint>

inline constexpr uint32_t kMaxLongRecordBytes = PATH_MAX;

// Blocks whose name is empty are passed over by libtar whatever their type.
inline bool IsLongRecord(const unsigned char* header) {
    constexpr size_t kTypeAt = 156;
    return header[0] != '\0' && (header[kTypeAt] == 'L' || header[kTypeAt] == 'K');
}

// The record's size as libtar reads it.
inline uint32_t LongRecordSize(const unsigned char* header) {
    constexpr size_t kSizeAt = 124;
    return static_cast<uint32_t>(ParseLibtarOctal(header, kSizeAt));
}

inline bool IsOversizedLongRecord(const unsigned char* header) {
    return IsLongRecord(header) && LongRecordSize(header) > kMaxLongRecordBytes;
}
