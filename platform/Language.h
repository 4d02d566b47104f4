// The user's default language, as the locale environment names it.
#pragma once

#include <string>

namespace platform {

// Canonical language name such as "de_DE" (or "de"), taken from LC_ALL,
// LC_MESSAGES or LANG in that order, with encoding and modifier removed.
// Empty when the locale is unset, "C" or "POSIX", or not a plain language
// name (letters, digits, "_" and "-"), since the name picks a folder.
std::string UserLanguage();

}  // namespace platform
