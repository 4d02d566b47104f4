// The interface language of a run and its message catalogue "driver", which
// the package catalogue has written to <program folder>locale/<language>/
// LC_MESSAGES/driver.mo. The user's language comes first, the package's
// default language second, English otherwise. While the object lives, the
// engine translates through it.
#pragma once

#include <string>

class Translations {
public:
    Translations(const std::string& programFolder, const std::string& packageDefaultLanguage);
    // Back to untranslated texts; no worker may translate any more.
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;
};
