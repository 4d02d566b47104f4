// LIST replies as any FTP server may send them, read by the folder browser.
// Every entry that comes out must be something the browser can show and
// ask for: a name that is not empty and stays on one line (a CR inside a
// line is data; the FTP commands refuse it).
#include "fuzz/FuzzScratch.h"
#include "transport/FtpListingParser.h"

#include <cstdlib>

namespace {

void CheckEntry(const ListingEntry& entry) {
    if (entry.name.empty() || entry.name.find('\n') != std::string::npos)
        std::abort();
    if (entry.kind != ListingKind::Folder && entry.kind != ListingKind::Link)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const ListingEntry& entry : BrowsableEntries(fuzz::AsText(data, size), [](const std::string&) { return true; }))
        CheckEntry(entry);
    return 0;
}
