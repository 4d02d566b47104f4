// What each FTP operation sends, read from the scriptable server's transcript.
#include "transport/CurlClient.h"
#include "engine/FtpModes.h"
#include "transport/FtpUrls.h"

#include "tests/common/LoopbackServers.h"
#include "tests/transport/TransferTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {
// A fresh scriptable server per test with site/a, site/old, site/"a b" and site/x plus two PHP
// files; home is the login folder's URL and site its "site/" subfolder, and each operation takes
// one of them plus a relative path.
class FtpCommandTranscript : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.IsRunning()) << server.Log();
        fs::create_directories(server.Home() / "site/a");
        fs::create_directories(server.Home() / "site/old");
        fs::create_directories(server.Home() / "site/a b");
        fs::create_directories(server.Home() / "site/x");
        std::ofstream(server.Home() / "site/a b/c.php") << "<?php";
        std::ofstream(server.Home() / "site/x/f.php") << "<?php";
        home = FTPFolderURL(server.Settings());
        site = home + "site/";
    }
    // The chmod quoting switch is process-wide and some cases change it; true is restored for
    // later tests.
    void TearDown() override { SetQuoteChmodPaths(true); }

    ScriptableFtpServer server;
    std::string home;
    std::string site;
};

// expectedCommands holds only the operation's own commands as OperationCommands extracts them,
// without the login lines the next test shows in full.
struct CommandCase {
    const char* name;
    std::function<CURLcode(CCurlClient&, const std::string& home, const std::string& site)> operation;
    std::vector<std::string> expectedCommands;
    CURLcode expectedResult;
};

TEST_F(FtpCommandTranscript, EachOperationSendsItsCommandsInTheFolderOfItsUrl) {
    // Cases run in order on one server, so state carries over: "a" exists from SetUp, so the
    // second MKD fails, and the final disk checks see every case's effect.
    const CommandCase cases[] = {
        {"MKD adds the closing slash",
         [](CCurlClient& c, auto&, auto& site) { return c.FTPMkDir(site, "a/b", false); },
         {"CWD site", "MKD a/b/"}, CURLE_OK},
        {"MKD of an existing folder fails at once, no second attempt",
         [](CCurlClient& c, auto&, auto& site) { return c.FTPMkDir(site, "a", false); },
         {"CWD site", "MKD a/"}, CURLE_QUOTE_ERROR},
        {"RMD keeps an existing slash",
         [](CCurlClient& c, auto&, auto& site) { return c.FTPRmDir(site, "old/", false); },
         {"CWD site", "RMD old/"}, CURLE_OK},
        {"DELE takes the path as given",
         [](CCurlClient& c, auto&, auto& site) { return c.FTPDelete(site, "x/f.php", false); },
         {"CWD site", "DELE x/f.php"}, CURLE_OK},
        {"SITE chmod with the path quoted (this server only takes it bare)",
         [](CCurlClient& c, auto&, auto& site) {
             // Set inside the operation, right before the command is built, because the switch is
             // process-wide.
             SetQuoteChmodPaths(true);
             // This server refuses the quoted form with CURLE_QUOTE_ERROR; the next case then
             // succeeds bare, giving the 0755 checked at the end.
             return c.FTPSetPermission(site, "a b/c.php", "755", false);
         },
         {"CWD site", "SITE chmod 755 \"a b/c.php\""}, CURLE_QUOTE_ERROR},
        {"SITE chmod with the bare path",
         [](CCurlClient& c, auto&, auto& site) {
             SetQuoteChmodPaths(false);
             return c.FTPSetPermission(site, "a b/c.php", "755", false);
         },
         {"CWD site", "SITE chmod 755 a b/c.php"}, CURLE_OK},
        {"a folder check is one CWD to the whole folder",
         [](CCurlClient& c, auto&, auto& site) { return c.FTPCheckDir(site, "a", false); },
         {"CWD site/a"}, CURLE_OK},
        {"a missing folder is refused at its CWD",
         [](CCurlClient& c, auto&, auto& site) { return c.FTPCheckDir(site, "missing/", false); },
         {"CWD site/missing"}, CURLE_REMOTE_ACCESS_DENIED},
        {"the login folder itself needs no CWD, not even with a doubled slash",
         [](CCurlClient& c, auto& home, auto&) { return c.FTPCheckDir(home, "/", false); },
         {}, CURLE_OK},
        {"an upload sends TYPE I and STOR over a passive connection",
         [](CCurlClient& c, auto&, auto& site) { return c.PutBuffer(site + "n.txt", "new", 3, false, false); },
         {"CWD site", "EPSV", "TYPE I", "STOR n.txt"}, CURLE_OK},
        {"a listing sends TYPE A and LIST",
         [](CCurlClient& c, auto&, auto& site) {
             std::string listing;
             return c.FTPList(site, listing, 30, false);
         },
         {"CWD site", "EPSV", "TYPE A", "LIST"}, CURLE_OK},
    };
    // A fresh client and a cleared transcript per case, so SessionCount of 1 means each operation
    // used one connection.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearTranscript();
        CCurlClient client;
        EXPECT_EQ(c.operation(client, home, site), c.expectedResult) << client.GetErrorText();
        EXPECT_EQ(OperationCommands(server.Transcript()), c.expectedCommands);
        EXPECT_EQ(SessionCount(server.Transcript()), 1);
    }
    EXPECT_TRUE(fs::is_directory(server.Home() / "site/a/b"));
    EXPECT_FALSE(fs::exists(server.Home() / "site/old"));
    EXPECT_FALSE(fs::exists(server.Home() / "site/x/f.php"));
    // Masking with perms::all keeps only the permission bits the 755 chmod sets.
    EXPECT_EQ(fs::status(server.Home() / "site/a b/c.php").permissions() & fs::perms::all, fs::perms(0755));
}

TEST_F(FtpCommandTranscript, AnOpenClientLogsInOnceAndRepeatsNothingItNeedNot) {
    CCurlClient client;
    // Opened once, with the trailing flag true on each call below, so the whole sequence runs in
    // session 1 of the transcript.
    ASSERT_TRUE(client.Open());
    std::string listing;
    EXPECT_EQ(client.FTPCheckDir(site, "a", true), CURLE_OK);
    // Repeating the check on the same folder sends nothing: the transcript has one "CWD site/a".
    EXPECT_EQ(client.FTPCheckDir(site, "a", true), CURLE_OK);
    EXPECT_EQ(client.PutBuffer(site + "1.txt", "one", 3, true, true), CURLE_OK);
    // The second upload repeats EPSV but not TYPE I, as the type is already binary.
    EXPECT_EQ(client.PutBuffer(site + "2.txt", "two", 3, true, true), CURLE_OK);
    EXPECT_EQ(client.FTPList(site, listing, -1, true), CURLE_OK);
    EXPECT_EQ(client.PutBuffer(site + "3.txt", "three", 5, true, true), CURLE_OK);
    client.Close();
    // Each line is prefixed with its session number, and the password is masked.
    EXPECT_EQ(server.Transcript(), (std::vector<std::string>{
                                       "1 [connect]",
                                       "1 USER ksuser",
                                       "1 PASS ****",
                                       "1 PWD",
                                       "1 CWD site/a",
                                       // Another folder: one CWD from the login folder.
                                       "1 CWD /site",
                                       "1 EPSV",
                                       "1 TYPE I",
                                       "1 STOR 1.txt",
                                       "1 EPSV",
                                       "1 STOR 2.txt",
                                       "1 EPSV",
                                       "1 TYPE A",
                                       "1 LIST",
                                       "1 EPSV",
                                       "1 TYPE I",
                                       "1 STOR 3.txt",
                                       "1 QUIT",
                                   }));
    // The listing was taken after the second upload, so it shows 2.txt.
    EXPECT_NE(listing.find("2.txt"), std::string::npos);
}

TEST_F(FtpCommandTranscript, NamesWithLineBreaksAreRefusedBeforeAnythingIsSent) {
    using Operation = std::function<CURLcode(CCurlClient&)>;
    // Each name tries to smuggle a second command after a CR, an LF, a CR LF or a NUL.
    const std::pair<const char*, Operation> cases[] = {
        {"MKD", [&](CCurlClient& c) { return c.FTPMkDir(site, "a\r\nDELE x/f.php", false); }},
        {"RMD", [&](CCurlClient& c) { return c.FTPRmDir(site, "a\nDELE x/f.php", false); }},
        {"DELE", [&](CCurlClient& c) { return c.FTPDelete(site, "a.php\rDELE x/f.php", false); }},
        {"DELE with NUL", [&](CCurlClient& c) { return c.FTPDelete(site, std::string("x/f.php\0.bak", 12), false); }},
        {"chmod path", [&](CCurlClient& c) { return c.FTPSetPermission(site, "c.php\r\nDELE x/f.php", "755", false); }},
        {"chmod mode", [&](CCurlClient& c) { return c.FTPSetPermission(site, "c.php", "755\nDELE x/f.php", false); }},
        {"check", [&](CCurlClient& c) { return c.FTPCheckDir(site, "a\r\nDELE x/f.php", false); }},
        {"upload", [&](CCurlClient& c) { return c.PutBuffer(site + "n\r\nDELE x/f.php", "n", 1, true, false); }},
    };
    for (const auto& [name, operation] : cases) {
        SCOPED_TRACE(name);
        // A new, unopened client per case.
        CCurlClient client;
        // Every case, the NUL one included, is refused as a malformed URL with an error text
        // naming line breaks.
        EXPECT_EQ(operation(client), CURLE_URL_MALFORMAT);
        EXPECT_NE(client.GetErrorText().find("line break"), std::string::npos) << client.GetErrorText();
    }
    // The transcript stays empty: no case even connected.
    EXPECT_EQ(server.Transcript(), std::vector<std::string>{});

    // Percent signs are part of the name, never an escape that could carry
    // a line break into a command.
    CCurlClient client;
    // The percent sequences are sent as they are and end up in the stored file's name.
    EXPECT_EQ(client.PutBuffer(site + "n%0D%0ADELE x%2Ff.php", "n", 1, false, false), CURLE_OK);
    for (const std::string& command : OperationCommands(server.Transcript())) {
        EXPECT_FALSE(command.starts_with("DELE")) << command;
    }
    EXPECT_TRUE(fs::exists(server.Home() / "site/n%0D%0ADELE x%2Ff.php"));
    // x/f.php is still there, so no DELE was carried through.
    EXPECT_TRUE(fs::exists(server.Home() / "site/x/f.php"));
}

// Both daemons accept the bare path; only one takes it quoted, which is why
// the quoting is a switch.
TEST(FtpDaemonChmod, QuotedPathsDependOnTheDaemon) {
    const struct {
        FtpDaemon daemon;
        bool quote;
        CURLcode expected;
    } cases[] = {
        {FtpDaemon::Proftpd, true, CURLE_OK},
        {FtpDaemon::Proftpd, false, CURLE_OK},
        {FtpDaemon::Pureftpd, true, CURLE_QUOTE_ERROR},
        {FtpDaemon::Pureftpd, false, CURLE_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.daemon == FtpDaemon::Proftpd ? "proftpd" : "pure-ftpd") +
                     (c.quote ? " quoted" : " bare"));
        // A fresh daemon per case, so each starts without "a b".
        DaemonFtpServer server(c.daemon);
        ASSERT_TRUE(server.IsRunning()) << server.Log();
        const std::string base = FTPFolderURL(server.Settings());
        CCurlClient client;
        ASSERT_EQ(client.FTPMkDir(base, "a b", false), CURLE_OK) << client.GetErrorText();
        ASSERT_EQ(client.PutBuffer(base + "a b/c.php", "<?php", 5, false, false), CURLE_OK) << client.GetErrorText();
        SetQuoteChmodPaths(c.quote);
        // The daemon's last reply is shown if the result is not as expected.
        EXPECT_EQ(client.FTPSetPermission(base, "a b/c.php", "604", false), c.expected) << client.GetLastResponse();
        // Restored at once, before the checks below.
        SetQuoteChmodPaths(true);
        const auto mode = fs::status(server.Home() / "a b/c.php").permissions() & fs::perms::all;
        // The mode is 0604 exactly when the chmod was accepted; a refused chmod leaves it
        // something else.
        EXPECT_EQ(mode == fs::perms(0604), c.expected == CURLE_OK);
        // A second MKD of the same folder fails with CURLE_QUOTE_ERROR on both daemons.
        EXPECT_EQ(client.FTPMkDir(base, "a b", false), CURLE_QUOTE_ERROR) << "an existing folder";
    }
}
}  // namespace
