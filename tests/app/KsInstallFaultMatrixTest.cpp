// ks-install --ftp against servers that go wrong in one way each: the
// scriptable FTP server with one fault switched on, the scripted web server
// answering with one status, or a vendor site that is down. Every row must end as
// the installer promises (the message, or the way around the fault), in
// bounded time, and with no password in anything the run printed or logged.
// A run refused before the upload leaves the FTP folder as it was and is
// not remembered; one that fails part-way keeps what it uploaded, remembered
// for a later run to continue. The removal of what a run left leaves the
// folder as it was before the installation.
#include "tests/app/KsInstallFtpKit.h"
#include "tests/common/LoopbackAddressClaim.h"
#include "tests/common/LoopbackServers.h"
#include "tests/common/LoopbackWebServer.h"

#include <map>
#include <optional>

namespace {

using namespace ksinstall;

constexpr int kRowSeconds = 300;

enum class End { Installed, Refused, Incomplete };

// Where the web server steps go: none, the scripted web server, or Apache
// over the FTP folder.
enum class Web { None, Scripted, Apache };

using Replies = std::map<std::string, ScriptedHttpServer::Reply>;

struct Row {
    const char* fault;
    FtpFaults faults{};
    Web web = Web::None;
    Replies replies{};               // of the scripted web server
    const char* vendorHosts = nullptr;  // KS_DOWNLOAD_HOSTS; none: the test's vendor site
    bool wrongPassword = false;
    const char* folder = "";  // in the account's home
    End end = End::Installed;
    const char* said = "";    // in what the run printed
    const char* logged = "";  // in its log
};

Replies Every(int status) { return {{"*", {status, "refused"}}}; }

class KsInstallFaultMatrixTest : public FtpRunTest {};

TEST_F(KsInstallFaultMatrixTest, EveryFaultEndsAsPromised) {
    const std::string timeLimit = "timeout " + std::to_string(kRowSeconds) + " ";
    const std::string installFile = Pack("shop");
    const std::string uploadRefused = "This program was unable to upload a file to the FTP server";
    const Row rows[] = {
        {.fault = "421 at connect", .faults = {.refuseLogin = 1}, .end = End::Refused,
         .said = "421 Too many connections"},
        {.fault = "530 to USER", .faults = {.denyUser = true}, .end = End::Refused,
         .said = "FTP access denied to this folder."},
        {.fault = "530 to PASS", .wrongPassword = true, .end = End::Refused, .said = "FTP password incorrect."},
        {.fault = "CWD refused", .folder = "missing/", .end = End::Refused,
         .said = "FTP access denied to this folder."},
        {.fault = "STOR answered 553", .faults = {.storReply = 553}, .end = End::Refused, .said = uploadRefused.c_str()},
        {.fault = "connection dropped in STOR", .faults = {.dropInStor = true}, .end = End::Refused,
         .said = uploadRefused.c_str()},
        {.fault = "SITE CHMOD refused", .faults = {.refuseChmod = true}},
        {.fault = "passive mode blocked", .faults = {.brokenPassive = true}},
        {.fault = "2 s before every reply", .faults = {.delayMs = 2000}},
        {.fault = "452 at the fifth file", .faults = {.storReply = 452, .storReplyAfter = 5}, .end = End::Incomplete,
         .said = "452 Insufficient storage space."},
        {.fault = "web server asks for a login", .web = Web::Scripted, .replies = Every(401), .end = End::Refused,
         .said = "the web server asks for a login"},
        {.fault = "web folder forbidden", .web = Web::Scripted, .replies = Every(403), .end = End::Refused,
         .said = "access was denied to the folder"},
        {.fault = "web folder not found", .web = Web::Scripted, .replies = Every(404), .end = End::Refused,
         .said = "cannot be located"},
        {.fault = "web server error", .web = Web::Scripted, .replies = Every(500), .end = End::Refused,
         .said = "A server error (code 500) was encountered"},
        // The ping answers, the setup script does not: the probe learns
        // nothing, so the Loader step finds no extension folder to use.
        {.fault = "setup script missing", .web = Web::Scripted,
         .replies = {{"*/ks-ping.php?cmd=ping", {200, "pong"}},
                     {"*", {404, "<html><head><title>404 Not Found</title></head></html>"}}},
         .end = End::Incomplete,
         .said = "may not exist, and run time loading will not be possible.",
         .logged = "PHP setup script not found on the remote server.\n"},
        {.fault = "vendor host down", .web = Web::Apache, .vendorHosts = "127.0.0.1:9,127.0.0.1:9",
         .end = End::Incomplete, .said = "Unable to connect to the Telvane download site."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        LoopbackAddressClaim claim;
        ScriptableFtpServer ftp(row.faults, "secret", claim.Address());
        ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
        std::ofstream(ftp.Home() / "keep.txt") << "the user's own file";
        std::optional<ScriptedHttpServer> scripted;
        std::optional<LoopbackWebServer> apache;
        std::string options = "--connections 3 ";
        switch (row.web) {
        case Web::None:
            options += "--no-web-server";
            break;
        case Web::Scripted:
            scripted.emplace();
            ASSERT_TRUE(scripted->IsRunning()) << scripted->Log();
            scripted->SetReplies(row.replies);
            options += "--url " + scripted->Url("/shop/");
            break;
        case Web::Apache:
            apache.emplace(claim.Address(), ftp.Home());  // found by the web folder search
            ASSERT_TRUE(apache->IsRunning()) << apache->Log();
            break;
        }
        runner = timeLimit + (row.vendorHosts ? "env KS_DOWNLOAD_HOSTS=" + std::string(row.vendorHosts) + " " : "");
        InstallSettings account = ftp.Settings();
        if (row.wrongPassword)
            account.ftpPassword = "not-the-password";
        account.ftpDir = row.folder;
        const Outcome outcome = Install(account, installFile, options);
        const std::string printed = outcome.out + outcome.err;
        EXPECT_NE(outcome.status, 124) << "timed out\n" << printed;
        EXPECT_EQ(outcome.status, row.end == End::Installed ? 0 : 1) << printed << outcome.log;
        EXPECT_NE(printed.find(row.said), std::string::npos) << printed;
        EXPECT_NE(outcome.log.find(row.logged), std::string::npos) << outcome.log;
        switch (row.end) {
        case End::Installed:
            EXPECT_EQ(Names(ftp.Home()), (std::vector<std::string>{"keep.txt", "shop"})) << outcome.log;
            EXPECT_EQ(Tree(ftp.Home() / "shop"), Tree(kSampleApp));
            break;
        case End::Refused:
            EXPECT_EQ(Names(ftp.Home()), std::vector<std::string>{"keep.txt"}) << outcome.log;
            break;
        case End::Incomplete:
            EXPECT_EQ(Names(ftp.Home()), (std::vector<std::string>{"keep.txt", "shop"})) << outcome.log;
            EXPECT_NE(ReadFile(work.path() / "config/telvane/settings").find("ftp_host"), std::string::npos);
            break;
        }
        // What a run left is remembered; its removal leaves the folder as it was.
        const std::string remembered = List(installFile);
        EXPECT_EQ(remembered.empty(), row.end == End::Refused) << remembered;
        if (!remembered.empty()) {
            const RunResult removal = RunCommand(Environment(account) + " " + runner + kKsInstall + " --remove " +
                                                 FirstIdentifier(remembered) + " " + installFile +
                                                 " </dev/null 2>&1");
            EXPECT_EQ(removal.status, 0) << removal.output << LogOf(removal.output);
            EXPECT_EQ(List(installFile), "");
        }
        EXPECT_EQ(Names(ftp.Home()), std::vector<std::string>{"keep.txt"});
        EXPECT_EQ(ReadFile(ftp.Home() / "keep.txt"), "the user's own file");
        for (const std::string& text : {printed, outcome.log})
            EXPECT_EQ(text.find(account.ftpPassword), std::string::npos) << text;
        fs::remove_all(work.path() / "config");
    }
}

}  // namespace
