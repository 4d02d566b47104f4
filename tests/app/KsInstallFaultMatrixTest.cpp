// ks-install --ftp against servers that go wrong in one way each: the
// scriptable FTP server with one fault switched on, or the scripted web
// server answering every request with one status. Every row must end as
// the installer promises (the message, or the way around the fault), in
// bounded time, and with no password in anything the run printed or logged.
// A run refused before the upload leaves the FTP folder as it was; one that
// fails part-way keeps what it uploaded, remembered for a later run to
// continue.
#include "tests/app/KsInstallFtpKit.h"
#include "tests/common/LoopbackServers.h"

#include <memory>

namespace {

using namespace ksinstall;

constexpr int kRowSeconds = 300;

enum class End { Installed, Refused, Incomplete };

struct Row {
    const char* fault;
    FtpFaults faults;
    int webStatus;  // every web request answered with it; 0: no web server steps
    bool wrongPassword;
    const char* folder;  // in the account's home
    End end;
    const char* said;  // in what the run printed
};


class KsInstallFaultMatrixTest : public FtpRunTest {};

TEST_F(KsInstallFaultMatrixTest, EveryFaultEndsAsPromised) {
    runner = "timeout " + std::to_string(kRowSeconds) + " ";
    const std::string installFile = Pack("shop");
    const Row rows[] = {
        {"421 at connect", {.refuseLogin = 1}, 0, false, "", End::Refused, "421 Too many connections"},
        {"530 to USER", {.denyUser = true}, 0, false, "", End::Refused, "FTP access denied to this folder."},
        {"530 to PASS", {}, 0, true, "", End::Refused, "FTP password incorrect."},
        {"CWD refused", {}, 0, false, "missing/", End::Refused, "FTP access denied to this folder."},
        {"STOR answered 553", {.storReply = 553}, 0, false, "", End::Refused,
         "This program was unable to upload a file to the FTP server"},
        {"connection dropped in STOR", {.dropInStor = true}, 0, false, "", End::Refused,
         "This program was unable to upload a file to the FTP server"},
        {"SITE CHMOD refused", {.refuseChmod = true}, 0, false, "", End::Installed, ""},
        {"passive mode blocked", {.brokenPassive = true}, 0, false, "", End::Installed, ""},
        {"2 s before every reply", {.delayMs = 2000}, 0, false, "", End::Installed, ""},
        {"452 at the fifth file", {.storReply = 452, .storReplyAfter = 5}, 0, false, "", End::Incomplete,
         "452 Insufficient storage space."},
        {"web server asks for a login", {}, 401, false, "", End::Refused, "the web server asks for a login"},
        {"web folder forbidden", {}, 403, false, "", End::Refused, "access was denied to the folder"},
        {"web folder not found", {}, 404, false, "", End::Refused, "cannot be located"},
        {"web server error", {}, 500, false, "", End::Refused, "A server error (code 500) was encountered"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        ScriptableFtpServer ftp(row.faults);
        ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
        std::ofstream(ftp.Home() / "keep.txt") << "the user's own file";
        std::unique_ptr<ScriptedHttpServer> web;
        std::string options = "--connections 3 ";
        if (row.webStatus != 0) {
            web = std::make_unique<ScriptedHttpServer>();
            ASSERT_TRUE(web->IsRunning()) << web->Log();
            web->SetReplies({{"*", {row.webStatus, "refused"}}});
            options += "--url " + web->Url("/shop/");
        } else {
            options += "--no-web-server";
        }
        InstallSettings account = ftp.Settings();
        if (row.wrongPassword)
            account.ftpPassword = "not-the-password";
        account.ftpDir = row.folder;
        const Outcome outcome = Install(account, installFile, options);
        const std::string printed = outcome.out + outcome.err;
        EXPECT_NE(outcome.status, 124) << "timed out\n" << printed;
        EXPECT_EQ(outcome.status, row.end == End::Installed ? 0 : 1) << printed << outcome.log;
        EXPECT_NE(printed.find(row.said), std::string::npos) << printed;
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
        EXPECT_EQ(ReadFile(ftp.Home() / "keep.txt"), "the user's own file");
        for (const std::string& text : {printed, outcome.log})
            EXPECT_EQ(text.find(account.ftpPassword), std::string::npos) << text;
        fs::remove_all(work.path() / "config");
    }
}

}  // namespace
