/*
 * Checks that platform::UserLanguage takes the first of LC_ALL, LC_MESSAGES and LANG that is set
 * and non-empty, and cuts off its encoding and modifier. The result is empty for "C", "C.UTF-8",
 * "POSIX", for no value at all, and for text that is not a language name. Each case sets or unsets
 * all three variables, so the order in which they win is checked in a known environment.
 */
#include "platform/Language.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
};

// The "C" case shows that a set LC_ALL decides even when its value yields no language: LANG's
// "de_DE" is never consulted.
TEST(UserLanguageTest, FirstSetLocaleVariableWithoutEncodingOrModifier) {
    const LocaleCase cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
        {nullptr, nullptr, "fr", "fr"},
        {nullptr, nullptr, "de_DE@euro", "de_DE"},
        {nullptr, "pt_BR.utf8@variant", "de_DE", "pt_BR"},
        {"sr_RS@latin", "de", "fr", "sr_RS"},
        {"", "", "en_GB.ISO-8859-1", "en_GB"},  // empty variables count as unset
        {"C", nullptr, "de_DE", ""},            // LC_ALL overrides even with "C"
        {nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, "POSIX", ""},
        {nullptr, nullptr, nullptr, ""},
        {nullptr, nullptr, "../../etc/x", ""},  // not a language name
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        // All three variables are set or unset together, so nothing leaks in from the outer
        // environment or from the previous case. Each ScopedEnv puts its variable back when the
        // loop body ends.
        ScopedEnv lcAll("LC_ALL", c.lcAll), lcMessages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        EXPECT_EQ(platform::UserLanguage(), c.expected);
    }
}

}  // namespace
