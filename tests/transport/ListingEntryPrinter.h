// Shows listing entries readably in test failures.
#pragma once

#include "transport/FtpListingParser.h"

#include <ostream>

inline void PrintTo(const ListingEntry& entry, std::ostream* out) {
    *out << '"' << entry.name << "\" (" << (entry.kind == ListingKind::Folder ? "folder" : "link") << ')';
}
