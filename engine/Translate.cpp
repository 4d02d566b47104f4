#include "engine/Translate.h"

namespace {
Translator& Current() {
    static Translator translator;
    return translator;
}
}  // namespace

void SetTranslator(Translator translator) { Current() = std::move(translator); }

std::string Tr(const char* text) { return Current() ? Current()(text) : std::string(text); }
