#include "transport/FtpUrls.h"

#include "engine/InstallSettings.h"

#include <gtest/gtest.h>

namespace {
TEST(EscapeURLPart, KeepsOnlyAsciiLettersAndDigits) {
    EXPECT_EQ(EscapeURLPart("Abc019"), "Abc019");
    EXPECT_EQ(EscapeURLPart("a b@c:d.e/f%"), "a%20b%40c%3Ad%2Ee%2Ff%25");
    EXPECT_EQ(EscapeURLPart("-_~"), "%2D%5F%7E");
    EXPECT_EQ(EscapeURLPart(std::string("\0\xff\xe9", 3)), "%00%FF%E9");
}

TEST(EscapeSpaces, ReplacesSpacesOnly) {
    EXPECT_EQ(EscapeSpaces("a b  c@d%20/e.php?x=1 2"), "a%20b%20%20c@d%20/e.php?x=1%202");
}

TEST(FTPFolderURL, EscapesCredentialsButNotHostOrFolder) {
    InstallSettings settings;
    settings.ftpHost = "ftp.example.test";
    settings.ftpPort = 2121;
    settings.ftpUser = "web@site";
    settings.ftpPassword = "p@ss:w/rd";
    settings.ftpDir = "public html/";
    EXPECT_EQ(FTPFolderURL(settings), "ftp://web%40site:p%40ss%3Aw%2Frd@ftp.example.test:2121/public html/");
    EXPECT_EQ(FTPDisplayURL(settings), "ftp://ftp.example.test:2121/public html/");

    settings.ftpDir.clear();
    EXPECT_EQ(FTPFolderURL(settings), "ftp://web%40site:p%40ss%3Aw%2Frd@ftp.example.test:2121/");
    EXPECT_EQ(FTPDisplayURL(settings), "ftp://ftp.example.test:2121/");
}

TEST(FtpUrlForLibrary, KeepsFoldersBelowTheLoginFolderAndEscapesNameCharacters) {
    const struct {
        const char* url;
        const char* expected;
    } cases[] = {
        {"ftp://u:p@h:21//", "ftp://u:p@h:21/"},
        {"ftp://u:p@h:21/a//b///c.php", "ftp://u:p@h:21/a/b/c.php"},
        {"ftp://u:p@h:21/a/b/", "ftp://u:p@h:21/a/b/"},
        {"ftp://h:21", "ftp://h:21"},
        {"ftp://u:p@h:21/public html/a b.php", "ftp://u:p@h:21/public%20html/a%20b.php"},
        {"ftp://u:p%40x@h:21/a#1/b?c/100%.txt", "ftp://u:p%40x@h:21/a%231/b%3Fc/100%25.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FtpUrlForLibrary(c.url), c.expected) << c.url;
    }
}
}  // namespace

TEST(FtpUrlFromLoginFolder, ResolvesThePathFromTheLoginFolderInOnePiece) {
    const struct {
        const char* url;
        const char* loginFolder;
        const char* expected;
    } cases[] = {
        {"ftp://u:p@h:21/site/a/", "/", "ftp://u:p@h:21/%2Fsite/a/"},
        {"ftp://u:p@h:21//site//f.php", "/home/web", "ftp://u:p@h:21/%2Fhome/web/site/f.php"},
        {"ftp://u:p@h:21/", "/home/web/", "ftp://u:p@h:21/%2Fhome/web/"},
        {"ftp://u:p@h:21/a b/#1.php", "/my home", "ftp://u:p@h:21/%2Fmy%20home/a%20b/%231.php"},
        // Not a path this client can build on: left relative.
        {"ftp://u:p@h:21/site/f.php", "C:/web", "ftp://u:p@h:21/site/f.php"},
        {"ftp://u:p@h:21/site/f.php", "", "ftp://u:p@h:21/site/f.php"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FtpUrlFromLoginFolder(c.url, c.loginFolder), c.expected) << c.url << " from " << c.loginFolder;
    }
}
