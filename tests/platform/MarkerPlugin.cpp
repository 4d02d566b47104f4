// A plug-in library for the loading tests: loading it appends "loaded" to the
// file that KS_MARKER_FILE names, as a package's plug-in acts on loading.
#include <cstdio>
#include <cstdlib>

namespace {

struct MarkOnLoad {
    MarkOnLoad() {
        const char* file = std::getenv("KS_MARKER_FILE");
        if (!file)
            return;
        if (FILE* out = std::fopen(file, "a")) {
            std::fputs("loaded\n", out);
            std::fclose(out);
        }
    }
} markOnLoad;

}  // namespace
