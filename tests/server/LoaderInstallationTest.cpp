// The Loader installation against real servers: proftpd and Apache holding
// the package folder with the setup script, and the vendor site serving the
// Loader builds. Which route a transfer takes, what each route leaves on the
// server, what the user is told, and how often it tries.
#include "server/LoaderDownload.h"
#include "server/LoaderInstallation.h"
#include "server/LoaderJob.h"
#include "server/HttpSettingsTest.h"
#include "server/RemotePreInstallCheck.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/VendorSite.h"
#include "tests/engine/LocalInstallKit.h"
#include "tests/server-scripts/ServerScriptsKit.h"

#include <regex>

#include <sys/stat.h>

namespace {

using namespace kit;

// Runs the Loader installation against a loopback web host (FTP plus web server) and a scripted
// vendor site, and checks which route the build takes, what each route leaves on the server, what
// the user is told and how many attempts are made. In each remote test PrepareRemote must run
// first: it loads the setup and Loader test scripts into the catalogue, runs the pre-install check
// and the HTTP settings test, then clears the sink so only the installation's own messages, steps
// and progress are seen. kLoaderBuild is the build file the local command-line PHP's version
// selects, for PHP 8.2 "telvane/loader-php8.2.php".
const std::string kLoaderBuild = "telvane/loader-php" + PhpCli("PHP_MAJOR_VERSION . \".\" . PHP_MINOR_VERSION") + ".php";

// The files below `root`, relative to it, sorted.
std::vector<std::string> FilesBelow(const fs::path& root) {
    // Only regular files are collected, so folders never appear, and the sort makes the comparison
    // with an expected vector independent of iteration order; a missing root throws, since the
    // iterator is built without an error_code.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

// How often `line` starts a line of `log`.
int LinesStartingWith(const std::string& log, const std::string& line) {
    int count = 0;
    // Searching again from at + 1 also finds overlapping occurrences, and a hit counts only at the
    // very start or right after a newline: for line "ab", the log "ab\nab" gives 2 and "xab" gives
    // 0.
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        count += at == 0 || log[at - 1] == '\n';
    return count;
}

// The attempt numbers the vendor site was asked for, by command.
std::vector<std::string> AttemptsAsked(const VendorSite& vendor, const std::string& command) {
    std::vector<std::string> attempts;
    // The command must be followed directly by "&", and the digits after any later "attempt=" are
    // captured, so the result lists the attempts in the order the site received the requests.
    const std::regex asked("cmd=" + command + "&.*attempt=([0-9]+)");
    for (const std::string& query : vendor.Requests()) {
        std::smatch m;
        if (std::regex_search(query, m, asked))
            attempts.push_back(m[1]);
    }
    return attempts;
}

// Each test gets a fresh vendor site; SetUp stops the test at once with the site's logs if it did
// not start.
class LoaderInstallationTest : public LocalInstallTest {
protected:
    void SetUp() override {
        LocalInstallTest::SetUp();
        ASSERT_TRUE(vendor.IsRunning()) << vendor.Logs();
    }

    // The state the HTTP settings test leaves on `host`: the work folder
    // with the scripts, the web folder found, the server probed.
    void PrepareRemote(const WebHost& host) {
        ASSERT_TRUE(host.IsRunning()) << host.Logs();
        // Gives the document root mode 0755 (owner writes, everyone reads and enters) before the
        // FTP session starts.
        chmod(host.Web().DocRoot().c_str(), 0755);
        docroot = host.Web().DocRoot();
        StartRemote(host.FtpSettings(), host.FtpSettings().ftpPassword);
        // The scripts are read from the source tree when the test runs, so edits to them need no
        // rebuild of the test.
        const std::string scripts = std::string(KS_SOURCE_DIR) + "/server-scripts/";
        catalogue.SetupScript = {"ks-setup.php", ReadFile(scripts + "ks-setup.php")};
        catalogue.LoaderTestScript = {"ks-loader-test.php", ReadFile(scripts + "ks-loader-test.php")};
        catalogue.hasEncodedFiles = true;
        installer->SetUseWebServer(true);
        RecordingCheckListener check;
        ActionArguments arguments;
        arguments.checkListener = &check;
        // The check must report exactly "found" (the web folder located) before the HTTP settings
        // test is run; either failure ends the test with the host's logs or the installer log.
        RunRemotePreInstallCheck(*installer, *InstallerWorkerThread::Create(*installer, kActionPreInstallCheck, arguments));
        ASSERT_EQ(check.results, std::vector<std::string>{"found"}) << host.Logs();
        ASSERT_TRUE(TestHTTPSettings(*installer, *InstallerWorkerThread::Create(*installer, kActionTestHttpSettings, {})))
            << LogText();
        // Without this, the steps and messages from the preparation would be counted against the
        // installation under test.
        sink.Clear();
    }

    bool InstallLoadersNow() {
        // The worker is kept in the field, and a later call replaces it.
        worker = InstallerWorkerThread::Create(*installer, kActionInstallLoaders, {});
        return InstallLoaders(*installer, *worker);
    }

    // Whether the Loader test script on the server answers with a version.
    bool LoadersWork() {
        // A separate job on a fresh worker; the reported flag it fills is discarded, only whether
        // the test script answers counts.
        LoaderJob job(*installer, *InstallerWorkerThread::Create(*installer, kActionInstallLoaders, {}));
        bool reported = false;
        return TestLoaders(job, reported);
    }

    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const auto& message : sink.messages)
            texts.push_back(message.text);
        return texts;
    }

    // Declared before vendorAddresses, so it is already constructed when the scoped addresses are
    // set from it.
    VendorSite vendor;
    ScopedVendorSite vendorAddresses{vendor};
    fs::path docroot;
    std::shared_ptr<InstallerWorkerThread> worker;
};

TEST_F(LoaderInstallationTest, TheServerFetchesTheBuildItselfAndItsProgressStreams) {
    WebHost host;
    PrepareRemote(host);
    // The probe found that this server may open URLs, which the server-to-server route needs.
    ASSERT_TRUE(installer->serverCaps.urlOpenAllowed);
    installer->serverCaps.webCanWrite = true;  // the work folder's tmp is open to the web server
    // Small pieces with pauses: the setup script reports several of them.
    vendor.SetBehaviour({{"dl_chunk_bytes", 64}, {"dl_pause_ms", 100}});

    EXPECT_TRUE(InstallLoadersNow()) << LogText();

    const std::string log = LogText();
    EXPECT_NE(log.find("[server --> server]"), std::string::npos) << log;
    EXPECT_NE(log.find("Loaders worked on attempt 0"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_regular_file(docroot / "shop" / kLoaderBuild));
    EXPECT_TRUE(sink.messages.empty());
    // Steps 128, 15 and 129; the client route below reports 130 and 131 in place of 129.
    EXPECT_EQ(sink.steps, (std::vector<int>{128, 15, 129}));
    // The groups of the reply became progress reports of one bar, rising to the archive's size.
    ASSERT_GE(sink.progress.size(), 2u);
    const TransferProgress& last = sink.progress.back();
    EXPECT_EQ(last.overallDone, last.overallTotal);
    // With 64-byte pieces, a total above 128 means the archive came in at least three pieces, so
    // several reports were made.
    EXPECT_GT(last.overallTotal, 128);
    for (const TransferProgress& p : sink.progress) {
        EXPECT_EQ(p.code, 5);
        EXPECT_EQ(p.fileName, "Loader Package");
    }
    // The first report must be below the last, so progress really rose instead of arriving in one
    // report.
    EXPECT_LT(sink.progress.front().overallDone, last.overallDone);
    // The script deleted its download file, so nobody else has to.
    for (const PlacedFile& file : installer->ftpCreatedFiles)
        EXPECT_EQ(file.path.find("/tmp/"), std::string::npos) << file.path;
    EXPECT_TRUE(LoadersWork());
}

TEST_F(LoaderInstallationTest, AServerThatMayNotOpenUrlsGetsTheBuildThroughThisMachine) {
    // URL opening is forbidden on this host, so the probe must clear urlOpenAllowed and the build
    // has to travel through this machine.
    WebHost host(std::nullopt, UrlOpening::Forbidden);
    PrepareRemote(host);
    EXPECT_FALSE(installer->serverCaps.urlOpenAllowed);

    EXPECT_TRUE(InstallLoadersNow()) << LogText();

    const std::string log = LogText();
    EXPECT_NE(log.find("[server --> client --> server]"), std::string::npos) << log;
    EXPECT_EQ(sink.steps, (std::vector<int>{128, 15, 130, 131}));
    EXPECT_TRUE(fs::is_regular_file(docroot / "shop" / kLoaderBuild));
    // An installed file: it goes with the installation, not with the tidy step.
    bool listed = false;
    for (const PlacedFile& file : installer->ftpCreatedFiles)
        listed = listed || (file.path == "shop/" + kLoaderBuild && !file.flag);
    EXPECT_TRUE(listed);
    EXPECT_TRUE(LoadersWork());
}

TEST_F(LoaderInstallationTest, ATarErrorOnTheServerIsToldOnceAndTheRetryGoesThroughThisMachine) {
    WebHost host;
    PrepareRemote(host);
    installer->serverCaps.webCanWrite = true;
    // The corrupt build makes the extraction on the server fail.
    vendor.SetBehaviour({{"build", "corrupt"}});

    EXPECT_FALSE(InstallLoadersNow());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_TRUE(sink.messages[0].text.starts_with("An unexpected error occured during extraction of the Loaders"));
    EXPECT_FALSE(sink.messages[0].offerRetry);
    // testsDone[4] marks the Loader action for a rerun from the actions page.
    EXPECT_TRUE(installer->testsDone[4]);

    // The actions page starts action 4 again: the Loader folder is emptied
    // first, then the build comes by the other route.
    vendor.SetBehaviour(nlohmann::json::object());
    sink.Clear();
    // Only the log written after this point is examined, so lines of the failed first run cannot
    // satisfy the checks.
    const std::size_t logBefore = LogText().size();
    EXPECT_TRUE(InstallLoadersNow());
    const std::string log = LogText().substr(logBefore);
    EXPECT_NE(log.find("[server --> client --> server]"), std::string::npos) << log;
    const std::size_t emptied = log.find("Deleting old loaders... response:OK");
    EXPECT_NE(emptied, std::string::npos) << log;
    // The old Loader folder must be emptied before the new transfer succeeds, or a build of the
    // failed run could remain.
    EXPECT_LT(emptied, log.find("Loader transfer successful"));
    // A successful rerun clears the mark again.
    EXPECT_FALSE(installer->testsDone[4]);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(LoadersWork());
}

TEST_F(LoaderInstallationTest, AMissingSetupScriptAsksRetryOrCancelAndCancelLeavesTheOtherRouteDue) {
    WebHost host;
    PrepareRemote(host);
    installer->serverCaps.webCanWrite = true;
    // With the setup script gone, the server-to-server route cannot start.
    fs::remove(docroot / installer->WorkPath(false) / "ks-setup.php");
    // The user answers Retry once, then Cancel.
    class AnsweringSink : public RecordingSink {
    public:
        void OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int help) override {
            RecordingSink::OnMessage(kind, text, offerLog, offerRetry, help);
            // The weak pointer lets the sink answer without keeping the worker alive; the answer
            // for the n-th message is answers[n-1], so the first gets Retry and the second Cancel,
            // and a third would throw from at().
            if (auto w = worker.lock())
                w->SetAnswer(answers.at(messages.size() - 1));
        }
        std::weak_ptr<InstallerWorkerThread> worker;
        std::vector<int> answers{kAnswerRetry, kAnswerCancel};
    } answering;
    // The sink is set before the worker is created, and the worker is handed to it before the
    // installation runs, so the first message already finds a worker to answer.
    installer->SetListener(&answering);
    worker = InstallerWorkerThread::Create(*installer, kActionInstallLoaders, {});
    answering.worker = worker;

    EXPECT_FALSE(InstallLoaders(*installer, *worker));

    ASSERT_EQ(answering.messages.size(), 2u);
    for (const auto& message : answering.messages) {
        EXPECT_TRUE(message.offerRetry);
        EXPECT_TRUE(message.text.starts_with("PHP setup script not found on the remote server.\nhttp://")) << message.text;
        EXPECT_TRUE(message.text.ends_with("Clicking Cancel will use an alternative method.\n"));
    }
    // Retry repeats the same attempt 0 instead of advancing, so the report line appears once per
    // try.
    EXPECT_EQ(LinesStartingWith(LogText(), "SERVER TO SERVER TRANSFER REPORT, attempt 0::"), 2);
    // The actions page starts action 4 again, which takes the other route.
    EXPECT_TRUE(installer->testsDone[4]);
}

TEST_F(LoaderInstallationTest, BuildsThatDoNotWorkAreTriedTenTimesThenTheInstallationGoesOn) {
    WebHost host(std::nullopt, UrlOpening::Forbidden);
    PrepareRemote(host);
    const struct {
        int unfittingBefore;
        std::vector<std::string> attempts;
        const char* logged;
    } cases[] = {
        {3, {"0", "1", "2", "3"}, "Loaders worked on attempt 3"},
        {10, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "did not work [attempt 9]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unfittingBefore);
        // Each case sets its own vendor behaviour and clears the request record, so AttemptsAsked
        // sees only this case's downloads.
        vendor.SetBehaviour({{"unfitting_before_attempt", c.unfittingBefore}});
        vendor.ClearRequests();
        // The error_code overload yields an empty iteration instead of throwing when the folder
        // does not exist.
        std::error_code none;  // before the first case there is no Loader folder yet
        for (const auto& earlier : fs::directory_iterator(docroot / "shop/telvane", none))
            fs::remove(earlier.path());  // no build of the case before may answer
        const std::size_t logBefore = LogText().size();
        EXPECT_TRUE(InstallLoadersNow());
        const std::string log = LogText().substr(logBefore);
        // Attempts are numbered from 0: with 3 unfitting builds, attempts 0 to 3 are asked and 3
        // is the one that works; with 10, attempts 0 to 9 are asked and none works.
        EXPECT_EQ(AttemptsAsked(vendor, "dl"), c.attempts);
        EXPECT_EQ(LinesStartingWith(log, "Loaders transferred, but they did not work"),
                  std::min(c.unfittingBefore, 10));
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_TRUE(sink.messages.empty());
    }
}

TEST_F(LoaderInstallationTest, TheDownloadTellsWhyNoBuildCameByTheAttemptAndTheReply) {
    WebHost host(std::nullopt, UrlOpening::Forbidden);
    PrepareRemote(host);
    // Set by hand because the not-compatible text below quotes the OS name and the extension
    // folder.
    installer->serverCaps.osName = "Linux";
    installer->serverCaps.extensionDir = "./ext";
    const std::string notFitting = "Unable to locate Loaders compatible with the \nLinux server configuration.\n";
    const std::string notCompatible =
        "The Loaders transferred are not compatible with the current\nLinux server configuration.\n\n"
        "The PHP extension folder './ext'\nmay be incompatible with the encoded file's headers,\nbut Loaders might "
        "work with an edited php.ini file.\n";
    const struct {
        const char* what;
        nlohmann::json behaviour;
        int attempt;
        std::string error;  // a prefix; empty: the archive arrived
    } cases[] = {
        {"300 characters", nlohmann::json::object(), 0, ""},
        {"299 characters", {{"info_length", 299}}, 0, "Error downloading Loaders from:\nhttp://"},
        {"301 characters", {{"info_length", 301}}, 0, "Error downloading Loaders from:\nhttp://"},
        {"none at attempt 0", {{"not_available_attempts", {0}}}, 0, notFitting},
        {"none at attempt 3", {{"not_available_attempts", {3}}}, 3, notCompatible},
        {"the host does not answer", nlohmann::json::object(), 0, "Error downloading Loaders from:\nhttp://127.0.0.1:9/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vendor.SetBehaviour(c.behaviour);
        LoaderJob job(*installer, *InstallerWorkerThread::Create(*installer, kActionInstallLoaders, {}));
        std::optional<PrivateTempFile> archive;
        std::string error;
        const std::string host = c.error.find("127.0.0.1:9") == std::string::npos ? vendor.Host() : "127.0.0.1:9";
        const bool downloaded = DownloadLoaders(job, host, c.attempt, archive, error);
        EXPECT_EQ(downloaded, c.error.empty());
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        // This text has no variable part after its prefix, so it is compared in full.
        if (c.error == notCompatible) {
            EXPECT_EQ(error, notCompatible);
        }
        // An archive is handed back exactly when the download succeeded, never alongside an error.
        EXPECT_EQ(archive.has_value(), downloaded);
    }
}

TEST_F(LoaderInstallationTest, AStopDuringTheServerTransferLeavesTheDownloadToTheScriptsDeletion) {
    WebHost host;
    PrepareRemote(host);
    installer->serverCaps.webCanWrite = true;
    // 16-byte pieces with 300 ms pauses keep the transfer running long enough for the stop to
    // arrive mid-download.
    vendor.SetBehaviour({{"dl_chunk_bytes", 16}, {"dl_pause_ms", 300}});
    // The user stops as soon as the first piece is reported.
    class StoppingSink : public RecordingSink {
    public:
        void OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                                int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                                int count) override {
            // Stop is requested before the report is recorded, on the first piece reported.
            if (auto w = worker.lock())
                w->Stop();
            RecordingSink::OnTransferProgress(code, currentDone, overallDone, currentTotal, overallTotal, speedBase,
                                              fileName, index, count);
        }
        std::weak_ptr<InstallerWorkerThread> worker;
    } stopping;
    installer->SetListener(&stopping);
    worker = InstallerWorkerThread::Create(*installer, kActionInstallLoaders, {});
    stopping.worker = worker;

    EXPECT_FALSE(InstallLoaders(*installer, *worker));

    EXPECT_TRUE(stopping.messages.empty());
    // The partial download is recorded as the only file the server itself created, named after the
    // vendor host.
    EXPECT_EQ(installer->serverCreatedFiles, std::vector<std::string>{vendor.Host() + ".tmp"});
    bool listed = false;
    for (const PlacedFile& file : installer->ftpCreatedFiles)
        listed = listed || (file.path == installer->WorkPath(false) + "/tmp/" + vendor.Host() + ".tmp" && file.flag);
    EXPECT_TRUE(listed);
}

TEST_F(LoaderInstallationTest, TheSecondHostServesWhenTheFirstDoesNotAnswerAndNeitherIsTold) {
    WebHost host(std::nullopt, UrlOpening::Forbidden);
    PrepareRemote(host);
    const std::string silent = "127.0.0.1:9";  // nothing listens there
    {
        // Each ScopedVendorSite lives only in its block; here the first host is silent and the
        // second is the vendor site.
        ScopedVendorSite hosts(vendor, silent, vendor.Host());
        EXPECT_TRUE(InstallLoadersNow());
        // loaderDomain records the host that actually served, and the silent first host produces
        // no message.
        EXPECT_EQ(installer->loaderDomain, vendor.Host());
    }
    {
        // Both hosts silent: the installation fails with the single connection message below.
        ScopedVendorSite hosts(vendor, silent, silent);
        sink.Clear();
        EXPECT_FALSE(InstallLoadersNow());
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to connect to the Telvane download site.\n\n"
                                                           "Please check your internet connection and try again "
                                                           "later.\n"});
    }
}

TEST_F(LoaderInstallationTest, ALocalInstallationUnpacksTheBuildConfinedToTheLoaderFolder) {
    Start(target);
    catalogue.hasEncodedFiles = true;
    // Set by hand because a local installation runs no server probe; uname and version are what
    // pick the build.
    installer->serverCaps.uname = "Linux web1 6.1.0 #1 SMP x86_64";
    installer->serverCaps.phpVersionText = "8.2.7";
    const struct {
        const char* build;
        std::vector<std::string> written;  // below the package folder
    } cases[] = {
        {"linux-php8.2-nts", {"telvane/loader-php8.2.php"}},
        {"outside-parent", {"telvane/notes.txt"}},
        {"outside-dotdot", {"telvane/notes.txt"}},
        {"outside-absolute", {"telvane/notes.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.build);
        vendor.SetBehaviour({{"build", c.build}});
        // Each case starts from an empty target, so files of an earlier case cannot be counted.
        fs::remove_all(target);
        fs::create_directories(target / "shop");  // as the package's files left it
        EXPECT_TRUE(InstallLoadersNow()) << LogText();
        EXPECT_EQ(FilesBelow(target / "shop"), c.written);
        // Whatever the build holds, escaped.php must appear neither at the target's top nor in the
        // vendor's control folder.
        EXPECT_FALSE(fs::exists(target / "escaped.php"));
        EXPECT_FALSE(fs::exists(vendor.DocRoot() / "control/escaped.php"));
    }
}

}  // namespace
