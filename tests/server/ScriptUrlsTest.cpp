// The addresses of the work folder's scripts, the reading of flag replies and
// the texts of a failed HTTP settings test.
#include "server/HttpSettingsTest.h"
#include "engine/UrlText.h"
#include "server/ScriptUrls.h"

#include <gtest/gtest.h>

namespace {

// Builds settings whose work path is the package folder, a slash and a fixed work-folder name; an
// empty package folder drops the slash, so "" gives "kvx-work-dir-1" and "shop" gives
// "shop/kvx-work-dir-1".
InstallSettings Settings(const std::string& url, const std::string& user, const std::string& password,
                         const std::string& packageFolder) {
    InstallSettings s;
    s.httpUrl = url;
    s.httpUser = user;
    s.httpPassword = password;
    s.packageFolderName = packageFolder;
    const std::string prefix = packageFolder.empty() ? "" : "/";
    s.workPath = packageFolder + prefix + "kvx-work-dir-1";
    // Only the package folder part is escaped here, so "my shop" becomes
    // "my%20shop/kvx-work-dir-1", which the package-folder case expects inside its script
    // addresses.
    s.workPathEscaped = EscapeURLPart(packageFolder) + prefix + "kvx-work-dir-1";
    return s;
}

// Each case checks the base address with and without the login, the setup script address with the
// login, and the loader test address with the login and an unescaped name. The login parts come
// out percent-encoded ("a b" as "a%20b", "p@ss" as "p%40ss"). An address without a scheme gets an
// empty login base and script paths relative to the work folder.
TEST(ScriptUrlsTest, AddressesWithAndWithoutTheLogin) {
    const struct {
        const char* what;
        InstallSettings settings;
        std::string base, baseWithLogin, script, loaderTest;
    } cases[] = {
        {"no login", Settings("http://h/site/", "", "", "shop"), "http://h/site/", "http://h/site/",
         "http://h/site/shop/kvx-work-dir-1/ks-setup.php", "http://h/site/shop/kvx-work-dir-1/ks loader.php"},
        {"user with a space, password with an at sign", Settings("http://h/my site/", "a b", "p@ss", "shop"),
         "http://h/my%20site/", "http://a%20b:p%40ss@h/my%20site/",
         "http://a%20b:p%40ss@h/my%20site/shop/kvx-work-dir-1/ks-setup.php",
         "http://a%20b:p%40ss@h/my%20site/shop/kvx-work-dir-1/ks loader.php"},
        {"address without a scheme", Settings("h/site/", "u", "p", "shop"), "h/site/", "",
         "shop/kvx-work-dir-1/ks-setup.php", "shop/kvx-work-dir-1/ks loader.php"},
        {"package folder with a space", Settings("https://h/", "", "", "my shop"), "https://h/", "https://h/",
         "https://h/my%20shop/kvx-work-dir-1/ks-setup.php", "https://h/my%20shop/kvx-work-dir-1/ks loader.php"},
        {"no package folder", Settings("http://h/", "", "", ""), "http://h/", "http://h/",
         "http://h/kvx-work-dir-1/ks-setup.php", "http://h/kvx-work-dir-1/ks loader.php"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HTTPBaseURL(c.settings, false), c.base);
        EXPECT_EQ(HTTPBaseURL(c.settings, true), c.baseWithLogin);
        EXPECT_EQ(ScriptURL(c.settings, "ks-setup.php", true), c.script);
        EXPECT_EQ(LoaderTestURL(c.settings, "ks loader.php", false), c.loaderTest);
    }
    // With the last argument true the script name itself is escaped, dot included, so "ks
    // loader.php" becomes "ks%20loader%2Ephp"; with false, as in the loop, the name goes in
    // unchanged.
    EXPECT_EQ(LoaderTestURL(Settings("http://h/", "", "", "shop"), "ks loader.php", true),
              "http://h/shop/kvx-work-dir-1/ks%20loader%2Ephp");
}

// The host is the text between the scheme and the next slash, with any port kept; an address
// without a scheme yields an empty host.
TEST(ScriptUrlsTest, WebHostIsWhatFollowsTheScheme) {
    EXPECT_EQ(WebHost("http://example.com/shop/"), "example.com");
    EXPECT_EQ(WebHost("https://example.com:8080"), "example.com:8080");
    EXPECT_EQ(WebHost("example.com/shop/"), "");
}

// Only whole replies count as yes, in any letter case; a leading space, a trailing newline or "11"
// make it no, so the reply is neither trimmed nor read as a number.
TEST(ScriptUrlsTest, FlagReplies) {
    for (const char* yes : {"1", "YES", "yes", "On", "TRUE"})
        EXPECT_TRUE(ParseFlagReply(yes)) << yes;
    for (const char* no : {"0", "", " 1", "1\n", "no", "11", "yes "})
        EXPECT_FALSE(ParseFlagReply(no)) << "\"" << no << "\"";
}

// 401, any 5xx, 403 and 404 each pick their own text. Any other status, 200 and 0 included, falls
// back to the text about failing to reach the host, which names the host given. The text for 401
// is exactly "ACCESS", with nothing after it.
TEST(HttpTestFailureTextTest, TheStatusChoosesTheText) {
    const struct {
        long status;
        std::string starts;
    } cases[] = {
        {401, "ACCESS"},
        {500, "A server error (code 500) was encountered\nwhile testing HTTP settings.\n\nPlease check settings"},
        {503, "A server error (code 503)"},
        {403, "The folder 'shop' has been created, but access was denied"},
        {404, "A folder 'shop' has been created, but cannot be located"},
        {200, "Unable to connect to the host 'example.com'\nPlease check settings"},
        {0, "Unable to connect to the host 'example.com'\n"},
    };
    for (const auto& c : cases) {
        const std::string text = HttpTestFailureText(c.status, "shop", "example.com");
        EXPECT_TRUE(text.starts_with(c.starts)) << c.status << ": " << text;
    }
    EXPECT_EQ(HttpTestFailureText(401, "shop", "h"), "ACCESS");
}

}  // namespace
