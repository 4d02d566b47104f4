/*
 * Keeps one process-wide translator, applies it or returns the text unchanged, and fills a single
 * placeholder into a format.
 */
#include "engine/Translate.h"

namespace {
Translator& Current() {
    static Translator translator;
    return translator;
}
}  // namespace

void SetTranslator(Translator translator) { Current() = std::move(translator); }

std::string Tr(const char* text) { return Current() ? Current()(text) : std::string(text); }

std::string WithValue(std::string format, const std::string& value) {
    std::size_t slot = format.find("%s");
    if (slot == std::string::npos)
        slot = format.find("%i");
    // Example: "Copied %i files" with "3" gives "Copied 3 files"; "%s" is searched for before
    // "%i".
    if (slot != std::string::npos)
        format.replace(slot, 2, value);
    return format;
}
