// Builds the package description (a data tree) from a manifest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/ks-pack/Manifest.h"

struct ArchiveTotals {
    int32_t itemCount = 0;
    int32_t byteCount = 0;
};

// The data-tree file; nothing (and `error` set) when a named file cannot be
// read or a message catalogue does not compile.
std::optional<std::string> BuildDescription(const Manifest& manifest, const ArchiveTotals& totals, std::string& error);
