// The folder browser's reading of LIST replies, on lines as real servers
// send them.
#include "transport/FtpListingParser.h"
#include "tests/transport/ListingEntryPrinter.h"

#include <gtest/gtest.h>


namespace {

using Kind = ListingKind;

TEST(FtpListingParserTest, KeepsFoldersAndLinksOfEveryForm) {
    const struct {
        const char* server;
        std::string line;
        std::optional<ListingEntry> expected;
    } cases[] = {
        // UNIX long listings
        {"proftpd", "drwxr-xr-x   2 ksuser   ksuser       4096 Dec 17 03:40 site", ListingEntry{"site", Kind::Folder}},
        {"proftpd", "drwxr-xr-x   2 ksuser   ksuser       4096 Dec 17 03:40 My Web Site",
         ListingEntry{"My Web Site", Kind::Folder}},
        {"proftpd", "lrwxrwxrwx   1 ksuser   ksuser          4 Dec 17 03:40 docs -> site",
         ListingEntry{"docs", Kind::Link}},
        {"proftpd", "-rw-r--r--   1 ksuser   ksuser        123 Dec 17 03:40 index.php", std::nullopt},
        {"pure-ftpd", "drwxr-xr-x    2 1000       1000             4096 Jan  5 12:00 public_html",
         ListingEntry{"public_html", Kind::Folder}},
        {"pure-ftpd", "drwxr-xr-x    5 1000       1000             4096 Dec 31  2023 .", ListingEntry{".", Kind::Folder}},
        {"pure-ftpd", "lrwxrwxrwx    1 1000       1000               17 Feb 29  2024 old site -> /srv/old site",
         ListingEntry{"old site", Kind::Link}},
        {"vsftpd", "drwxr-xr-x    2 0        0            4096 Mar 03  2021 pub", ListingEntry{"pub", Kind::Folder}},
        {"vsftpd", "lrwxrwxrwx    1 0        0              11 Mar 03  2021 latest -> pub/v1.2",
         ListingEntry{"latest", Kind::Link}},
        {"vsftpd", "prw-r--r--    1 0        0               0 Mar 03  2021 fifo", std::nullopt},
        {"owner named like a month", "drwxr-xr-x 2 jan dec 4096 Sep 9 2019 archive",
         ListingEntry{"archive", Kind::Folder}},
        {"folder whose name holds an arrow", "drwxr-xr-x 2 u g 4096 Jan 1 2020 a -> b",
         ListingEntry{"a -> b", Kind::Folder}},
        {"NetWare", "d [R----F--] supervisor            512       Jan 16 18:53    login",
         ListingEntry{"login", Kind::Folder}},
        {"ls header", "total 12", std::nullopt},
        // MS-DOS style (IIS)
        {"IIS", "04-27-00  09:09PM       <DIR>          licensed", ListingEntry{"licensed", Kind::Folder}},
        {"IIS", "12-17-2026  03:40AM       <DIR>          Program Files", ListingEntry{"Program Files", Kind::Folder}},
        {"IIS", "04-14-00  03:47PM                  589 readme.htm", std::nullopt},
        // VMS
        {"VMS", "CORE.DIR;1      1  8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)", ListingEntry{"CORE", Kind::Folder}},
        {"VMS name alone on its line", "WWW.DIR;12", ListingEntry{"WWW", Kind::Folder}},
        {"VMS", "00README.TXT;1      2 30-DEC-1996 17:44 [SYSTEM] (RWED,RWED,RE,RE)", std::nullopt},
        // EPLF
        {"EPLF", "+i8388621.29609,m824255902,/,\tdev", ListingEntry{"dev", Kind::Folder}},
        {"EPLF", "+i8388621.50690,m824255907,/,\t514", ListingEntry{"514", Kind::Folder}},
        {"EPLF", "+i8388621.44468,m839956783,r,s10376,\tRFCEPLF", std::nullopt},
        {"EPLF fetchable and enterable", "+m839956783,r,/,\tboth", std::nullopt},
        {"EPLF without a name", "+i1.2,/,", std::nullopt},
        // What is no entry at all
        {"blank", "", std::nullopt},
        {"reply text", "226 Transfer complete", std::nullopt},
        {"type letter only", "drwx", std::nullopt},
        {"folder without a name", "drwxr-xr-x 2 u g 4096 Jan 1 2020", std::nullopt},
        {"prose", "lorem ipsum dolor", std::nullopt},
        {"digits without a date", "12345 <DIR> name", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + ": " + c.line);
        const std::optional<ListingEntry> entry = ParseListingLine(c.line);
        ASSERT_EQ(entry.has_value(), c.expected.has_value());
        if (entry) {
            EXPECT_EQ(entry->name, c.expected->name);
            EXPECT_EQ(entry->kind, c.expected->kind);
        }
    }
}

TEST(FtpListingParserTest, ListingBecomesTheEntriesTheTreeShows) {
    const std::string listing =
        "total 24\r\n"
        "drwxr-xr-x   5 ksuser   ksuser       4096 Dec 17 03:40 .\r\n"
        "drwxr-xr-x   9 ksuser   ksuser       4096 Dec 17 03:40 ..\r\n"
        "drwxr-xr-x   2 ksuser   ksuser       4096 Dec 17 03:40 htdocs\r\n"
        "lrwxrwxrwx   1 ksuser   ksuser          6 Dec 17 03:40 www -> htdocs\r\n"
        "lrwxrwxrwx   1 ksuser   ksuser          9 Dec 17 03:40 home.php -> index.php\r\n"
        "-rw-r--r--   1 ksuser   ksuser        123 Dec 17 03:40 index.php\r\n"
        "garbage\r\n"
        "\r\n"
        "drwxr-xr-x   2 ksuser   ksuser       4096 Dec 17 03:40  spaced name  \r\n";
    std::vector<std::string> checked;
    const auto entries = BrowsableEntries(listing, [&](const std::string& name) {
        checked.push_back(name);
        return name == "www";
    });
    const std::vector<ListingEntry> expected = {
        {"htdocs", Kind::Folder}, {"www", Kind::Link}, {"spaced name", Kind::Folder}};
    EXPECT_EQ(entries, expected);
    // Only links cost a check on the server.
    EXPECT_EQ(checked, (std::vector<std::string>{"www", "home.php"}));
}

TEST(FtpListingParserTest, EmptyOrHeaderOnlyListingsGiveNoEntries) {
    const auto neverAsked = [](const std::string&) -> bool {
        ADD_FAILURE() << "no link to check";
        return false;
    };
    for (const char* listing : {"", "\n", "total 0\n", "\r\n\r\n"})
        EXPECT_TRUE(BrowsableEntries(listing, neverAsked).empty()) << listing;
}

}  // namespace
