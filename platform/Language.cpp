#include "platform/Language.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// The first locale variable that is set decides, as it does for the C library.
std::string LocaleForMessages() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

// ASCII only, whatever locale the process has set.
bool IsLanguageNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string UserLanguage() {
    std::string language = LocaleForMessages();
    language = language.substr(0, language.find_first_of(".@"));
    if (language == "C" || language == "POSIX")
        return {};
    // The name picks a catalogue folder; anything that is not a language name
    // (a path, say) means no language.
    if (!std::all_of(language.begin(), language.end(), IsLanguageNameCharacter))
        return {};
    return language;
}

}  // namespace platform
