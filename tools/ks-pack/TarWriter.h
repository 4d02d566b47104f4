// Writes tar archives with ustar headers; names too long for the ustar
// prefix/name split get a GNU long-name record. Never pax. An entry with a
// custom permission carries the marker byte 'T' at offset 500 of its header
// (the first byte of the padding after the prefix field), which tar tools
// ignore and the installer reads back.
#pragma once

#include <string>
#include <vector>

#include "tools/ks-pack/ArchiveEntries.h"

inline constexpr size_t kTarCustomPermissionOffset = 500;
inline constexpr char kTarCustomPermissionMarker = 'T';

// The whole tar (entries, then two zero blocks); false when a source file
// cannot be read.
bool WriteTar(const std::vector<ArchiveEntry>& entries, std::string& out, std::string& error);

// gzip-compresses a buffer (RFC 1952).
std::string GzipCompress(const std::string& bytes);
