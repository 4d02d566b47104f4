// What the location and web server pages make of typed fields.
#include "wizard/FieldRules.h"

#include <gtest/gtest.h>

namespace {

// Going by these cases, the stored folder is trimmed, uses forward slashes and ends in exactly one
// '/'. The shown location uses the raw typed text: it adds "/name" unless the text already ends in
// '/', leaves out an empty name, and stays empty for an empty field.
TEST(FieldRulesTest, LocalFolderAndPackageLocation) {
    const struct {
        const char* typed;
        const char* name;
        const char* stored;
        const char* location;  // shown while the field holds `typed`
    } cases[] = {
        {"  /srv/www\t", "shop", "/srv/www/", "  /srv/www\t/shop"},
        {"/srv/www", "shop", "/srv/www/", "/srv/www/shop"},
        {"/srv/www/", "shop", "/srv/www/", "/srv/www/shop"},
        {"/srv/www", "", "/srv/www/", "/srv/www"},
        {"\\srv\\www", "shop", "/srv/www/", "\\srv\\www/shop"},
        {"", "shop", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(StoredLocalFolder(c.typed), c.stored);
        EXPECT_EQ(LocalPackageLocation(c.typed, c.name), c.location);
    }
}

TEST(FieldRulesTest, WebAddressAndPackageLocation) {
    const struct {
        const char* typed;
        const char* stored;
        const char* location;  // shown while the field holds `typed`, package folder "shop"
    } cases[] = {
        {"www.example.test/sub", "http://www.example.test/sub/", ""},
        {" http://127.0.0.1/www ", "http://127.0.0.1/www/", " http://127.0.0.1/www /shop"},
        {"HTTPS://Example.test/", "HTTPS://Example.test/", ""},
        {"https://example.test", "https://example.test/", "https://example.test/shop"},
        {"http://", "http://", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(StoredWebAddress(c.typed), c.stored);
        EXPECT_EQ(WebPackageLocation(c.typed, "shop"), c.location);
    }
}

// The stored folder is trimmed, uses forward slashes and ends in '/'. It counts as absolute when
// it starts with '/' or a drive letter. The location drops leading separators but keeps inner
// backslashes and spaces, as "htdocs\\/shop" shows.
TEST(FieldRulesTest, FtpFolderAndPackageLocation) {
    const struct {
        const char* typed;
        const char* stored;
        bool absolute;
        const char* location;  // shown while the field holds `typed`, package folder "shop"
    } cases[] = {
        {"public_html", "public_html/", false, "public_html/shop"},
        {" www/sub/ ", "www/sub/", false, " www/sub/ /shop"},
        {"\\htdocs\\", "/htdocs/", true, "htdocs\\/shop"},
        {"/var/www", "/var/www/", true, "var/www/shop"},
        {"c:\\web", "c:/web/", true, "c:\\web/shop"},
        {"", "", false, "shop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(StoredFtpFolder(c.typed), c.stored);
        EXPECT_EQ(FtpFolderIsAbsolute(StoredFtpFolder(c.typed)), c.absolute);
        EXPECT_EQ(FtpPackageLocation(c.typed, "shop"), c.location);
    }
    // With no package folder name, the typed folder is shown unchanged.
    EXPECT_EQ(FtpPackageLocation("www/", ""), "www/");
}

}  // namespace
