// The HTTP settings test and the server probe against a scripted web server:
// which requests go out in which order, with the run's key, and what the
// record and the log make of the replies.
#include "engine/FtpModes.h"
#include "server/HttpSettingsTest.h"
#include "server/ServerProbe.h"
#include "tests/common/LoopbackServers.h"
#include "tests/engine/LocalInstallKit.h"

#include <regex>

namespace {

using namespace kit;

// The work folder's path as the scripted server sees it; Commands' pattern and the file check
// after the probe use the same name.
const std::string kWork = "/shop/kvx-work-dir-1700000000/";

// Replies of a Linux server with PHP 8.2, the Loaders absent.
std::map<std::string, ScriptedHttpServer::Reply> LinuxServer() {
    // Each key is a request path with its query, mapped to a reply status and body; requests not
    // in the map get no scripted reply.
    const std::string setup = kWork + "ks-setup.php?cmd=";
    return {
        {kWork + "ks-ping.php?cmd=ping", {200, "pong"}},
        {kWork + "ks-loader-test.php?cmd=version", {200, "Loaders not available"}},
        {setup + "uname", {200, "Linux web1 6.1.0-13-amd64 #1 SMP x86_64"}},
        {setup + "testmode", {200, "420:493"}},
        {setup + "uname-m", {200, "x86_64"}},
        {setup + "extensions-dir", {200, "/usr/lib/php/20220829"}},
        {setup + "can-write", {200, "1"}},
        {setup + "can-append", {200, "0"}},
        {setup + "get-bad-extensions", {200, ""}},
        {setup + "server-software", {200, "Apache/2.4.57 (Debian)"}},
        {setup + "loaders-loaded", {200, "0"}},
        {setup + "thread-safe", {200, "0"}},
        {setup + "cgi", {200, "0"}},
        {setup + "debug", {200, "0"}},
        {setup + "test-dl", {200, "1"}},
        {setup + "safe-mode", {200, "0"}},
        {setup + "extension-dir-exists", {200, "1"}},
        {setup + "test-url-open", {200, "1"}},
        {setup + "test-gzip", {200, "1"}},
        {setup + "test-unzip", {200, "UNZIP SUPPORTED"}},
        {setup + "php-version", {200, "8.2.7"}},
    };
}

// SetUp runs the pre-install check so the scripts sit in the work folder, then clears the sink so
// each test sees only what the HTTP settings test reports.
class ServerProbeTest : public LocalInstallTest {
protected:
    void SetUp() override {
        LocalInstallTest::SetUp();
        ASSERT_TRUE(web.IsRunning());
        Start(target);
        catalogue.UtilityFile1 = {"ks-ping.php", "<?php"};
        catalogue.LoaderTestScript = {"ks-loader-test.php", "<?php"};
        catalogue.SetupScript = {"ks-setup.php", "<?php"};
        installer->SetUseWebServer(true);
        installer->SetWebAddress(web.Url("/"));
        // The work folder the scripts go to.
        RecordingCheckListener check;
        ActionArguments arguments;
        arguments.checkListener = &check;
        Run(kActionPreInstallCheck, arguments);
        ASSERT_EQ(check.results, std::vector<std::string>{"done"});
        sink.Clear();
    }

    // Runs the HTTP settings test as action 6 does; its reports go to `sink`.
    bool RunHttpTest() {
        // Creates a worker for the HTTP settings action and calls TestHTTPSettings directly,
        // returning its success.
        const auto worker = InstallerWorkerThread::Create(*installer, kActionTestHttpSettings, {});
        return TestHTTPSettings(*installer, *worker);
    }

    // The requests of the probe, without the address and the key.
    std::vector<std::string> Commands() const {
        std::vector<std::string> commands;
        for (const std::string& line : web.Transcript()) {
            std::smatch m;
            // Keeps only GET lines to a script in the work folder that carry a cmd query and then
            // " key="; the captured group is the cmd value. Any other transcript line is dropped.
            if (std::regex_match(line, m, std::regex("GET /shop/kvx-work-dir-1700000000/[^?]*\\?cmd=([^ ]*) key=.*")))
                commands.push_back(m[1]);
        }
        return commands;
    }

    ScriptedHttpServer web;
};

TEST_F(ServerProbeTest, AnsweredPingProbesEveryCapabilityInOrderWithTheKey) {
    web.SetReplies(LinuxServer());
    // chmodWorks is set so that can-append is asked; the "without chmod" case below shows it is
    // skipped otherwise.
    installer->serverCaps.chmodWorks = true;
    EXPECT_TRUE(RunHttpTest());

    // loaders-loaded is missing from this order because the loader test replied that the Loaders
    // are not available; the case with Loaders 2.3 present shows it asked once.
    EXPECT_EQ(Commands(), (std::vector<std::string>{
                              "ping", "version", "uname", "testmode", "uname-m", "extensions-dir", "can-write",
                              "can-append", "get-bad-extensions", "server-software", "thread-safe", "cgi", "debug",
                              "test-dl", "safe-mode", "extension-dir-exists", "test-url-open", "test-gzip",
                              "test-unzip", "php-version"}));
    // Only requests to the setup script end with the run's key; the ping and the loader-test
    // requests must not carry it.
    for (const std::string& line : web.Transcript()) {
        const bool toSetupScript = line.find("ks-setup.php") != std::string::npos;
        EXPECT_EQ(line.ends_with(" key=" + installer->setupKey), toSetupScript) << line;
    }
    // The probe reports more steps than it sends commands (22 against 20), so steps and requests
    // do not pair one to one.
    EXPECT_EQ(sink.steps, (std::vector<int>{16, 17, 18, 19, 20, 48, 21, 22, 23, 24, 40, 25, 33, 34, 35, 41, 36, 49,
                                            50, 37, 38, 39}));

    const ServerCaps& caps = installer->serverCaps;
    EXPECT_EQ(caps.uname, "Linux web1 6.1.0-13-amd64 #1 SMP x86_64");
    EXPECT_EQ(caps.osName, "Linux");
    // On this Linux reply "x86_64" is stored as "x86_", while the Windows case keeps "AMD64"
    // whole.
    EXPECT_EQ(caps.machine, "x86_");
    // The testmode reply "420:493" holds decimal modes: 420 is octal 644 for files and 493 is
    // octal 755 for folders.
    EXPECT_EQ(caps.uploadedFileMode, "644");
    EXPECT_EQ(caps.uploadedFolderMode, "755");
    EXPECT_EQ(CurrentUploadedPermissions().file, "644");
    // Only the product before the slash is kept: "Apache/2.4.57 (Debian)" gives "Apache".
    EXPECT_EQ(caps.serverSoftware, "Apache");
    EXPECT_EQ(caps.extensionDir, "/usr/lib/php/20220829");
    EXPECT_TRUE(caps.webCanWrite);
    EXPECT_FALSE(caps.webCanAppend);
    EXPECT_FALSE(caps.loadersPresent);
    EXPECT_TRUE(caps.dlAvailable && caps.extensionDirExists && caps.urlOpenAllowed && caps.gzipOk && caps.unzipOk);
    EXPECT_FALSE(caps.threadSafe || caps.cgi || caps.debugBuild || caps.safeMode);
    // Packs the version as major*10000 + minor*100 + release: 8*10000 + 2*100 + 7 = 80207 for
    // "8.2.7".
    EXPECT_EQ(caps.phpMajor * 10000 + caps.phpMinor * 100 + caps.phpRelease, 80207);

    const std::string log = LogText();
    // The log must hold each text; the caps lines show the raw reply after the id, an empty reply
    // leaving nothing after the colon.
    for (const std::string line :
         {"Loaders not present: response: \n\nLoaders not available\n\n", "Uploaded file permission: 644\n",
          "Server UNAME -m : x86_64\n", "Server caps id 23 : 1\n", "Server caps id 40 : \n",
          "Server caps id 25 : Apache\n", "Server caps id 32 : 0\n", "Server caps id 38 : 1\n",
          "Version of PHP installed on server : 8.2.7"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The run's key is sent in requests but must never appear in the log.
    EXPECT_EQ(log.find(installer->setupKey), std::string::npos);
    EXPECT_TRUE(fs::exists(target / "shop/kvx-work-dir-1700000000/ks-setup.php"));
}

// Each case starts from the Linux replies, overrides some of them, clears the transcript and
// resets the caps, then checks the caps and the commands sent.
TEST_F(ServerProbeTest, RepliesOfOtherServers) {
    const std::string setup = kWork + "ks-setup.php?cmd=";
    const struct {
        const char* what;
        std::map<std::string, ScriptedHttpServer::Reply> changed;
        bool chmodWorks;
        std::function<void(const ServerCaps&, const std::vector<std::string>&)> check;
    } cases[] = {
        {"a Windows server names its machine itself",
         {{setup + "uname", {200, "Windows NT WEB1 10.0 build 17763 (Windows Server 2019) AMD64"}},
          {setup + "uname-m", {200, "AMD64"}},
          {setup + "server-software", {200, "Microsoft-IIS/10.0"}}},
         true,
         [](const ServerCaps& caps, const std::vector<std::string>&) {
             EXPECT_EQ(caps.osName, "Windows");
             EXPECT_EQ(caps.machine, "AMD64");
             EXPECT_EQ(caps.serverSoftware, "IIS");
         }},
        {"a zero mode leaves the file mode empty",
         {{setup + "testmode", {200, "0:493"}}},
         true,
         [](const ServerCaps& caps, const std::vector<std::string>&) {
             EXPECT_EQ(caps.uploadedFileMode, "");
             EXPECT_EQ(caps.uploadedFolderMode, "755");
         }},
        {"without chmod no append is asked",
         {},
         false,
         [](const ServerCaps& caps, const std::vector<std::string>& commands) {
             EXPECT_EQ(std::count(commands.begin(), commands.end(), "can-append"), 0);
             EXPECT_FALSE(caps.webCanAppend);
         }},
        {"Loaders 2.3 present are asked whether the configuration loads them",
         {{kWork + "ks-loader-test.php?cmd=version", {200, "2.3"}}, {setup + "loaders-loaded", {200, "yes"}}},
         true,
         [](const ServerCaps& caps, const std::vector<std::string>& commands) {
             EXPECT_TRUE(caps.loadersPresent);
             // Loader version "2.3" is split into major 2 and minor 3, checked as 2*10 + 3 = 23.
             EXPECT_EQ(caps.loaderMajor * 10 + caps.loaderMinor, 23);
             EXPECT_TRUE(caps.loaderInIni);
             EXPECT_EQ(std::count(commands.begin(), commands.end(), "loaders-loaded"), 1);
         }},
        {"bad extensions and a long gzip reply",
         {{setup + "get-bad-extensions", {200, "dbg ixed"}}, {setup + "test-gzip", {200, "Warning: gzopen failed"}}},
         true,
         [](const ServerCaps& caps, const std::vector<std::string>&) {
             // A space-separated reply naming both extensions sets both flags.
             EXPECT_TRUE(caps.dbgInstalled && caps.sourceGuardianInstalled);
             // Any gzip reply other than "1" counts as a failure; the full reply is logged, as
             // checked after the loop.
             EXPECT_FALSE(caps.gzipOk);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto replies = LinuxServer();
        for (const auto& [request, reply] : c.changed)
            replies[request] = reply;
        web.SetReplies(replies);
        web.ClearTranscript();
        // Resetting the caps keeps one case's values from passing the next case's checks.
        installer->serverCaps = ServerCaps{};
        installer->serverCaps.chmodWorks = c.chmodWorks;
        EXPECT_TRUE(RunHttpTest());
        c.check(installer->serverCaps, Commands());
    }
    EXPECT_NE(LogText().find("Error testing GZip support : response: \n\nWarning: gzopen failed\n\n"),
              std::string::npos);
}

// With every setup-script reply removed, the probe stops after asking uname. The caps keep their
// earlier uname, and the run still succeeds because the ping was answered.
TEST_F(ServerProbeTest, AMissingSetupScriptEndsTheProbeAtUname) {
    auto replies = LinuxServer();
    // Drops every request whose path names the setup script, leaving only the ping and loader-test
    // replies.
    std::erase_if(replies, [](const auto& reply) { return reply.first.find("ks-setup.php") != std::string::npos; });
    web.SetReplies(replies);
    const ServerCaps before = installer->serverCaps;
    EXPECT_TRUE(RunHttpTest());  // the ping was answered: the test itself succeeds
    EXPECT_EQ(Commands(), (std::vector<std::string>{"ping", "version", "uname"}));
    EXPECT_EQ(installer->serverCaps.uname, before.uname);
    EXPECT_NE(LogText().find("PHP setup script not found on the remote server.\n"), std::string::npos);
}

// A failed ping makes the test return false and report one message of kind 7 whose text starts as
// HttpTestFailureText would. "Pong" and "pong\n" both fail, so only the exact reply "pong" passes.
// The host named is the scripted server's own address.
TEST_F(ServerProbeTest, AFailedPingSaysWhatTheStatusMeans) {
    const struct {
        const char* what;
        ScriptedHttpServer::Reply ping;
        std::string starts;
    } cases[] = {
        {"pong", {200, "pong"}, ""},
        {"login wanted", {401, "Unauthorized"}, "ACCESS"},
        {"forbidden", {403, "Forbidden"}, "The folder 'shop' has been created, but access was denied"},
        {"not found", {404, "Not Found"}, "A folder 'shop' has been created, but cannot be located"},
        {"server error", {500, "oops"}, "A server error (code 500) was encountered"},
        {"capital P", {200, "Pong"}, "Unable to connect to the host '127.0.0.1:"},
        {"line break", {200, "pong\n"}, "Unable to connect to the host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        web.SetReplies({{kWork + "ks-ping.php?cmd=ping", c.ping}});
        sink.Clear();
        EXPECT_EQ(RunHttpTest(), c.starts.empty());
        if (c.starts.empty())
            continue;
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].kind, 7);
        EXPECT_TRUE(sink.messages[0].text.starts_with(c.starts)) << sink.messages[0].text;
    }
}

}  // namespace
