// ks-install --ftp end to end: the sample application put onto a real FTP
// server whose home is a real web server's document root, by either upload
// route; a server that refuses further logins; Ctrl-C in the middle.
#include "tests/app/KsInstallFtpKit.h"
#include "tests/common/HttpGet.h"
#include "tests/common/LoopbackWebServer.h"

namespace {

using namespace ksinstall;
using KsInstallFtpTest = FtpRunTest;

TEST_F(KsInstallFtpTest, EitherRouteInstallsAnApplicationThatAnswersAndLeavesNoWorkFolder) {
    const struct {
        const char* name;
        nlohmann::json manifestChanges;
        const char* routeLine;
        bool dataWritable;  // zip entries carry no custom permissions, so data/ stays the FTP user's
    } cases[] = {
        {"file by file", nlohmann::json::object(), "Upload package uncompressed.\n", true},
        {"archive route", {{"uploadAsArchive", true}},
         "Web Server can append to FTPd files. We may upload the archive compressed\n", true},
        {"zip never as an archive", {{"uploadAsArchive", true}, {"archiveFormat", "zip"}},
         "Upload Package :: Zip Compression - will upload uncompressed\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebHost host;
        ASSERT_TRUE(host.IsRunning()) << host.Logs();
        const fs::path home = host.Web().DocRoot();
        const std::string installFile = Pack(c.name, c.manifestChanges);
        const Outcome outcome = Install(host.FtpSettings(), installFile, "--connections 3");
        ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err << outcome.log << host.Logs();
        EXPECT_NE(outcome.log.find(c.routeLine), std::string::npos) << outcome.log;

        const HttpReply page = HttpGet(host.Web().BaseUrl() + "shop/index.php");
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("<title>Welcome - Demo Shop</title>"), std::string::npos) << page.body;
        EXPECT_NE(page.body.find("Pricing by the Telvane Loader 2.5"), std::string::npos) << page.body;
        // Beside the package: the Loader, and what the post-install script recorded.
        EXPECT_FALSE(fs::is_empty(home / "shop/telvane"));
        EXPECT_NE(outcome.log.find("post-install.php?locale=en\n"), std::string::npos);
        if (c.dataWritable) {
            EXPECT_EQ(ReadFile(home / "shop/data/post-install.txt"), "locale=en\nchecks failed=0\n");
        }
        std::vector<std::string> installed = Tree(kSampleApp);
        const std::vector<std::string> loader = Tree(home / "shop/telvane");
        std::transform(loader.begin(), loader.end(), std::back_inserter(installed),
                       [](const std::string& entry) { return "telvane/" + entry; });
        installed.push_back("telvane/");
        if (c.dataWritable)
            installed.push_back("data/post-install.txt=locale=en\nchecks failed=0\n");
        std::sort(installed.begin(), installed.end());
        EXPECT_EQ(Tree(home / "shop"), installed);
        // The work folder and its scripts went in the tidy step.
        EXPECT_EQ(Names(home), std::vector<std::string>{"shop"});
        EXPECT_EQ(outcome.log.find(host.FtpSettings().ftpPassword), std::string::npos);

        // Remembered as the completion page remembers an installation; no password in clear.
        const std::string settings = ReadFile(work.path() / "config/telvane/settings");
        EXPECT_NE(settings.find(host.FtpSettings().ftpHost), std::string::npos) << settings;
        EXPECT_EQ(settings.find(host.FtpSettings().ftpPassword), std::string::npos) << settings;

        // Its removal takes the package and the Loaders. The application's
        // own data, written by the web server, stays with its folders, and
        // the removal says that not all could go.
        const std::string remembered = List(installFile);
        const RunResult removal = RunCommand(Environment(host.FtpSettings()) + " " + kKsInstall + " --remove " +
                                             FirstIdentifier(remembered) + " " + installFile + " 2>&1");
        std::vector<std::string> kept;
        if (c.dataWritable)
            kept = {"shop/", "shop/data/", "shop/data/post-install.txt=locale=en\nchecks failed=0\n"};
        EXPECT_EQ(Tree(home), kept) << LogOf(removal.output);
        EXPECT_EQ(removal.status, c.dataWritable ? 1 : 0) << removal.output;
        EXPECT_EQ(List(installFile), c.dataWritable ? remembered : "");
        fs::remove_all(work.path() / "config");
    }
}

TEST_F(KsInstallFtpTest, AServerThatRefusesFurtherLoginsGetsHalfTheConnectionsAndEveryFile) {
    ScriptableFtpServer ftp(FtpFaults{.refuseLogin = 3});
    ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
    const Outcome outcome = Install(ftp.Settings(), Pack("shop"), "--connections 4 --no-web-server");
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("Too many FTP connections (4)... dropping to 2 connections\n"), std::string::npos)
        << outcome.out;
    EXPECT_EQ(Tree(ftp.Home() / "shop"), Tree(kSampleApp));
}

TEST_F(KsInstallFtpTest, CtrlCDuringTheInstallationLeavesTheFtpFolderAsItWas) {
    // Slow replies keep the installation going until the interrupt comes.
    ScriptableFtpServer ftp(FtpFaults{.delayMs = 40});
    ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
    std::ofstream(ftp.Home() / "keep.txt") << "the user's own file";
    const std::string installFile = Pack("shop");
    const std::string out = work / "out.txt";
    const std::string transcript = (ftp.Home().parent_path() / "transcript").string();
    // Interrupted once the first package file travels (waited for, at most a minute).
    const RunResult r = RunCommand(Environment(ftp.Settings()) + " " + kKsInstall + " --ftp " +
                                   Address(ftp.Settings()) + " " + installFile +
                                   " --no-web-server </dev/null >'" + out + "' 2>&1 & pid=$!; "
                                   "for i in $(seq 600); do grep -q 'STOR style.css' '" +
                                   transcript +
                                   "' && break; sleep 0.1; done; "
                                   "kill -INT $pid; wait $pid; echo \"status $?\"");
    EXPECT_EQ(r.output, "status 1\n") << ReadFile(out);
    EXPECT_NE(ReadFile(out).find("ks-install: The installation was cancelled."), std::string::npos) << ReadFile(out);
    EXPECT_EQ(Names(ftp.Home()), std::vector<std::string>{"keep.txt"}) << LogOf(ReadFile(out));
    EXPECT_EQ(ReadFile(ftp.Home() / "keep.txt"), "the user's own file");
    // Remembered while it ran, forgotten with the rollback: nothing to continue.
    EXPECT_EQ(List(installFile), "");
}

}  // namespace
