// The settings file's text form, which anyone with the user's rights can
// edit. What parses must also survive being written back: the store saves
// the tree it read, and the next run must read the same tree again.
#include "fuzz/FuzzScratch.h"
#include "platform/SettingsFormat.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<platform::SettingsKey> parsed = platform::ParseSettings(fuzz::AsText(data, size));
    if (!parsed)
        return 0;
    const std::string written = platform::FormatSettings(*parsed);
    const std::optional<platform::SettingsKey> reread = platform::ParseSettings(written);
    if (!reread || platform::FormatSettings(*reread) != written) {
        std::fprintf(stderr, "settings do not survive being written back:\n%s", written.c_str());
        std::abort();
    }
    return 0;
}
