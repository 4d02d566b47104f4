/*
 * Checks how install settings become a location text and its identifier, the digest function over
 * inputs of several lengths, and the URL and form escaping helpers. The password and other unused
 * settings do not affect the location.
 */
#include "engine/InstallSettings.h"
#include "engine/LocationId.h"
#include "engine/UrlText.h"

#include <gtest/gtest.h>

namespace {

TEST(LocationIdTest, RemoteTargetUsesTheWordOrderOfStoredSettings) {
    InstallSettings s;
    s.ftpUser = "u";
    s.ftpHost = "h";
    s.ftpDir = "www/";
    s.packageFolderName = "app";
    s.ftpPassword = "secret";  // never part of the location
    EXPECT_EQ(LocationText(s), "ftp://u@h/www//app");
    EXPECT_EQ(LocationIdentifier(s), "A700CB4ABE4493960EDE957F0E3DBE86");
    // Plain MD4 of the same 18 bytes.
    EXPECT_NE(LocationIdentifier(s), "AA70339911C371CD31EE6D3EA43D46B9");
}

TEST(LocationIdTest, DigestsAcrossBlockBoundaries) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "533BB7E5866E52F63B9ACCB31401D77F"},
        {"abc", "4712B8F44C9D6FB041E2779AD244D6FE"},
        {std::string(100, 'x'), "C5B1E36F7A3015001BCF96D147FA16EF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationDigest(c.text), c.digest) << c.text.size();
}

TEST(LocationIdTest, LocalTarget) {
    InstallSettings s;
    s.isRemote = false;
    s.localDir = "/var/www";
    s.packageFolderName = "shop";
    EXPECT_EQ(LocationText(s), "/var/www/shop");
}

TEST(UrlTextTest, Escaping) {
    // URL escaping encodes "/" and the UTF-8 bytes of "ä" but keeps "~", "." and "-".
    EXPECT_EQ(UrlEscape("my shop/ä~.-_"), "my%20shop%2F%C3%A4~.-_");
    EXPECT_EQ(FormValueEncode("a b:/.?=_-$(){}~&"), "a+b:/.?=_-$(){}~&");
    // Form encoding writes escaped bytes in hex without padding, so a newline (0x0A) becomes %A
    // rather than %0A.
    EXPECT_EQ(FormValueEncode(std::string("\n\x7f@#", 4)), "%A%7F%40%23");
    EXPECT_EQ(FormValueEncode(""), "");
}

}  // namespace
