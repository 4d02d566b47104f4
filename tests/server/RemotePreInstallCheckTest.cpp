// The pre-install check of a remote installation. The capability test's
// cases run on the scriptable server, each with what the server received,
// the log, the capability flags, what is left on the server and the text the
// user reads; one whole check runs against proftpd and Apache and finds the
// web folder.
#include "server/RemotePreInstallCheck.h"
#include "engine/FtpModes.h"
#include "tests/common/LoopbackServers.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/engine/LocalInstallKit.h"
#include "tests/transport/TransferTestKit.h"

#include <fstream>
#include <set>

#include <sys/stat.h>

namespace {

using namespace kit;

// Runs RunRemotePreInstallCheck against a scriptable FTP server with injected faults, and once in
// full against proftpd and Apache. Each capability case compares the reported steps and results,
// the FTP commands that change the server or open data connections, log lines in order, five
// capability flags, the names left on the server, the folders listed as created, and that the
// password never reaches the log. StoppingCheckListener ends a passing check once the utility
// files are up, and TearDown resets the process-wide FTP switches so no test inherits another's
// mode. kWork is the work folder every case expects below the package folder shop.
const std::string kWork = "shop/kvx-work-dir-1700000000";

// Stops the worker when the check reports `stopAt`, and once the utility
// files are up, so that a check that passes ends without the web folder
// search (whose host names would leave the loopback network).
class StoppingCheckListener : public RecordingCheckListener {
public:
    // No step shown in the cases is 0, so stopAt 0 never stops early; the worker pointer must be
    // set before the check runs.
    explicit StoppingCheckListener(int stopAt) : stopAt_(stopAt) {}
    void OnCheckProgress(int step) override {
        RecordingCheckListener::OnCheckProgress(step);
        if (step == stopAt_)
            worker->Stop();
    }
    void OnUtilitiesUploaded() override {
        RecordingCheckListener::OnUtilitiesUploaded();
        // Recorded among the results, so its position shows it came before "done".
        results.push_back("utilities uploaded");
        worker->Stop();
    }
    InstallerWorkerThread* worker = nullptr;

private:
    int stopAt_;
};

// The commands that change the server or open a data connection; the
// latter without their (varying) addresses.
std::vector<std::string> ChangingCommands(const std::vector<std::string>& transcript) {
    // Data-connection verbs are kept bare because their arguments carry changing addresses and
    // ports; the changing verbs are kept whole; any other verb is dropped. "PORT 127,0,0,1,4,1"
    // becomes "PORT", "DELE a.php" stays as it is.
    static const std::set<std::string> kBare = {"EPSV", "PASV", "EPRT", "PORT"};
    static const std::set<std::string> kWithArgument = {"MKD", "RMD", "DELE", "SITE", "STOR"};
    std::vector<std::string> kept;
    for (const std::string& command : OperationCommands(transcript)) {
        const std::string verb = command.substr(0, command.find(' '));
        if (kBare.contains(verb))
            kept.push_back(verb);
        else if (kWithArgument.contains(verb))
            kept.push_back(command);
    }
    return kept;
}

// create, upload, remove folder, delete file, overwrite as 1 and 0.
std::string CapabilityFlags(const ServerCaps& caps) {
    std::string flags;
    // Fixed order, one digit each: "11011" means create, upload, delete and overwrite succeeded
    // but removing the folder did not.
    for (bool flag : {caps.ftpCanCreateFolder, caps.ftpCanUpload, caps.ftpCanRemoveFolder, caps.ftpCanDelete,
                      caps.ftpCanOverwrite})
        flags += flag ? '1' : '0';
    return flags;
}

// The server's folders and files, without the files' contents.
std::vector<std::string> Names(const fs::path& root) {
    std::vector<std::string> names;
    // Each entry is cut at its first "="; an entry without one, such as a folder, is kept whole
    // because find returns npos.
    for (const std::string& entry : Tree(root))
        names.push_back(entry.substr(0, entry.find('=')));
    return names;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class RemotePreInstallCheckTest : public LocalInstallTest {
protected:
    void TearDown() override {
        // The switches are the process's; the next test starts from the defaults.
        SetFTPActiveMode(false);
        SetQuoteChmodPaths(true);
        LocalInstallTest::TearDown();
    }

    // A worker for the check that reports to `listener`; the test runs the
    // check on its own thread.
    std::shared_ptr<InstallerWorkerThread> CheckWorker(CCheckListener& listener) {
        ActionArguments arguments;
        arguments.checkListener = &listener;
        return InstallerWorkerThread::Create(*installer, kActionPreInstallCheck, arguments);
    }
};

// Every line of `expected` appears in `log`, in this order.
void ExpectLinesInOrder(const std::string& log, const std::vector<std::string>& expected) {
    // Each search starts after the end of the previous match, so one log line cannot satisfy two
    // expected lines; the ASSERT only returns from this helper, and the test continues.
    std::size_t from = 0;
    for (const std::string& line : expected) {
        const std::size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing after position " << from << ": " << line << "\nlog:\n" << log;
        from = at + line.size();
    }
}

TEST_F(RemotePreInstallCheckTest, CapabilityCases) {
    const std::string tmp = kWork + "/tmp";
    // The scriptable server takes SITE chmod only with a bare path.
    const std::vector<std::string> makeFolders = {"MKD shop/", "MKD " + kWork + "/", "MKD " + tmp + "/",
                                                  "SITE chmod 777 \"" + tmp + "\"", "SITE chmod 777 " + tmp};
    const std::vector<std::string> uploadPassive = {"EPSV", "STOR ks-ping.php"};
    const std::vector<std::string> uploadActive = {"EPSV", "PASV", "EPRT", "STOR ks-ping.php"};
    // After the test upload, its deletion and the tmp folder's removal, the check remakes tmp,
    // makes modetestdir and uploads the three utility files.
    const std::vector<std::string> afterTheTest = {"MKD " + tmp + "/",
                                                   "SITE chmod 777 " + tmp,
                                                   "MKD " + kWork + "/modetestdir/",
                                                   "EPSV",
                                                   "STOR ks-ping.php",
                                                   "EPSV",
                                                   "STOR ks-util.php",
                                                   "EPSV",
                                                   "STOR setup-key.php"};
    const std::vector<std::string> leftWhenPassed = {
        "shop/", kWork + "/", kWork + "/ks-ping.php", kWork + "/ks-util.php", kWork + "/modetestdir/",
        kWork + "/setup-key.php", kWork + "/tmp/"};
    const std::vector<std::string> listedWhenPassed = {"shop 0 created", kWork + " 1 created", tmp + " 1 created",
                                                       kWork + "/modetestdir 1 created"};
    const std::string uploadFailed =
        "failed: This program was unable to upload a file to the FTP server,\nalthough creation of a temporary "
        "folder was possible.\nPlease check permissions on the target FTP server.\n\nLast response from FTP "
        "server:\n";

    // Cases list their fields positionally in declaration order. In "passive blocked" EPSV and
    // PASV fail and active mode is kept; when neither mode works both are tried twice; a 553
    // refusal tries no other mode; a prior shop folder skips its MKD and is not listed as created.
    const struct {
        const char* what;
        FtpFaults faults;
        std::string password = "secret";
        std::string blocker = "";  // made in the FTP home first; a folder when it ends in "/"
        int stopAt = 0;
        std::vector<int> steps;
        std::vector<std::string> results;
        std::vector<std::string> commands;
        std::vector<std::string> logLines;
        std::string flags;
        bool packageFolderExists = false;
        bool activeMode = false;
        std::vector<std::string> left;
        std::vector<std::string> listed;
    } cases[] = {
        {"all fine",
         {},
         "secret",
         "",
         0,
         {80, 96, 85, 86, 89, 87, 88, 81, 82, 83, 84},
         {"utilities uploaded", "done"},
         Concat({makeFolders, uploadPassive, uploadPassive, {"DELE " + kWork + "/ks-ping.php", "RMD " + tmp + "/"},
                 afterTheTest}),
         {"CHMOD successful - not using quotes for path.\n", "Deleting tmp folder at ftp://",
          "Creating modetest directory at: ftp://"},
         "11111",
         false,
         false,
         leftWhenPassed,
         listedWhenPassed},
        {"passive blocked: active is kept",
         {.brokenPassive = true},
         "secret",
         "",
         0,
         {80, 96, 85, 86, 89, 87, 88, 81, 82, 83, 84},
         {"utilities uploaded", "done"},
         Concat({makeFolders,
                 {"EPSV", "PASV"},
                 {"EPRT", "STOR ks-ping.php", "EPRT", "STOR ks-ping.php"},
                 {"DELE " + kWork + "/ks-ping.php", "RMD " + tmp + "/", "MKD " + tmp + "/", "SITE chmod 777 " + tmp,
                  "MKD " + kWork + "/modetestdir/", "EPRT", "STOR ks-ping.php", "EPRT", "STOR ks-util.php", "EPRT",
                  "STOR setup-key.php"}}),
         {"Unable to connect. Firewall problem? Switching mode\n"},
         "11111",
         false,
         true,
         leftWhenPassed,
         listedWhenPassed},
        {"neither mode gets through",
         {.brokenPassive = true, .brokenActive = true},
         "secret",
         "",
         0,
         {80, 96, 85, 86},
         {uploadFailed + "FTP: command PORT failed"},
         Concat({makeFolders, {"EPSV", "PASV", "EPRT", "PORT", "EPSV", "PASV", "EPRT", "PORT"}}),
         {"Unable to connect. Firewall problem? Switching mode\n",
          "Unable to connect. Increasing timeout, switching mode\n", "Switching mode again, last try.\n",
          "Unable to connect in either active or passive mode.\n",
          "FTP Test : upload file FAILED. CURL error: FTP: command PORT failed\n"},
         "10000",
         false,
         true,
         {"shop/", kWork + "/", kWork + "/tmp/"},
         {"shop 0 created", kWork + " 1 created", tmp + " 1 created"}},
        {"upload refused with 553: no other mode is tried",
         {.storReply = 553},
         "secret",
         "",
         0,
         {80, 96, 85, 86},
         {uploadFailed + "Upload failed (at start/before it took off)"},
         Concat({makeFolders, uploadPassive}),
         {"FTP Test : upload file FAILED. CURL error: Upload failed (at start/before it took off)\n"},
         "10000",
         false,
         false,
         {"shop/", kWork + "/", kWork + "/tmp/"},
         {"shop 0 created", kWork + " 1 created", tmp + " 1 created"}},
        {"package folder there from before",
         {},
         "secret",
         "shop/",
         0,
         {80, 96, 85, 86, 89, 87, 88, 81, 82, 83, 84},
         {"utilities uploaded", "done"},
         Concat({{makeFolders.begin() + 1, makeFolders.end()}, uploadPassive, uploadPassive,
                 {"DELE " + kWork + "/ks-ping.php", "RMD " + tmp + "/"}, afterTheTest}),
         {"Directory already exists : ftp://127.0.0.1:"},
         "11111",
         true,
         false,
         leftWhenPassed,
         {kWork + " 1 created", tmp + " 1 created", kWork + "/modetestdir 1 created"}},
        {"package folder cannot be made",
         {},
         "secret",
         "shop",
         0,
         {80, 96, 85},
         {"failed: Unable to create a folder on the FTP server.\nPlease check the FTP user has write permissions "
          "in the target folder.\n\nLast response from FTP server:\nQuote command returned error"},
         {"MKD shop/"},
         {"Directory creation failed : ftp://127.0.0.1:",
          "FTP Test : mkdir FAILED. Curl Error: Quote command returned error\n"},
         "00000",
         false,
         false,
         {"shop"},
         {}},
        {"wrong password",
         {},
         "wrong",
         "",
         0,
         {80},
         {"failed: FTP password incorrect."},
         {},
         {},
         "00000",
         false,
         false,
         {},
         {}},
        {"delete refused",
         {.refuseDele = true},
         "secret",
         "",
         0,
         {80, 96, 85, 86, 89, 87},
         {"failed: Unable to delete a temporary file on the FTP server,\nalthough creation of a temporary "
          "folder\nand uploading of a test file was possible.\nPlease check permissions on the target FTP "
          "server.\n\nLast response from FTP server:\n550 Deleting files is not permitted."},
         Concat({makeFolders, uploadPassive, uploadPassive, {"DELE " + kWork + "/ks-ping.php"}}),
         {"FTP Test : remove file FAILED\n"},
         "11001",
         false,
         false,
         {"shop/", kWork + "/", kWork + "/ks-ping.php", kWork + "/tmp/"},
         {"shop 0 created", kWork + " 1 created", tmp + " 1 created"}},
        {"folder removal refused",
         {.refuseRmd = true},
         "secret",
         "",
         0,
         {80, 96, 85, 86, 89, 87, 88},
         {"failed: Unable to delete a temporary folder on the FTP server.\nPlease check permissions on the target "
          "FTP server.\n\nLast response from FTP server:\n550 Removing folders is not permitted."},
         Concat({makeFolders, uploadPassive, uploadPassive,
                 {"DELE " + kWork + "/ks-ping.php", "RMD " + tmp + "/"}}),
         {"Deleting tmp folder at ftp://", "Failed!\n", "FTP Test : remove dir FAILED\n"},
         "11011",
         false,
         false,
         {"shop/", kWork + "/", kWork + "/tmp/"},
         {"shop 0 created", kWork + " 1 created", tmp + " 1 created"}},
        {"stop before the folders are made",
         {},
         "secret",
         "",
         96,
         {80, 96},
         {},
         {},
         {},
         "00000",
         false,
         false,
         {},
         {}},
        {"stop after the overwrite",
         {},
         "secret",
         "",
         89,
         {80, 96, 85, 86, 89},
         {},
         Concat({makeFolders, uploadPassive, uploadPassive}),
         {},
         "00000",
         false,
         false,
         {"shop/", kWork + "/", kWork + "/ks-ping.php", kWork + "/tmp/"},
         {"shop 0 created", kWork + " 1 created", tmp + " 1 created"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server per case, so files and faults of one case cannot reach the next.
        ScriptableFtpServer ftp(c.faults);
        ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
        // The blocker is made before the session starts: "shop/" is an existing folder, while
        // "shop" as a file makes MKD shop fail.
        if (c.blocker.ends_with('/'))
            fs::create_directories(ftp.Home() / c.blocker);
        else if (!c.blocker.empty())
            std::ofstream(ftp.Home() / c.blocker).put('x');
        StartRemote(ftp.Settings(), c.password);
        // Reset on each case because a case such as "passive blocked" leaves active mode switched
        // on.
        SetFTPActiveMode(false);
        SetQuoteChmodPaths(true);

        StoppingCheckListener listener(c.stopAt);
        const auto worker = CheckWorker(listener);
        listener.worker = worker.get();
        RunRemotePreInstallCheck(*installer, *worker);

        EXPECT_EQ(listener.steps, c.steps);
        EXPECT_EQ(listener.results, c.results);
        EXPECT_EQ(ChangingCommands(ftp.Transcript()), c.commands);
        ExpectLinesInOrder(LogText(), c.logLines);
        EXPECT_EQ(CapabilityFlags(installer->serverCaps), c.flags);
        EXPECT_EQ(installer->packageFolderExists, c.packageFolderExists);
        EXPECT_EQ(FTPActiveMode(), c.activeMode);
        EXPECT_EQ(Names(ftp.Home()), c.left);
        EXPECT_EQ(Listed(installer->createdFolders), c.listed);
        // The password must not appear anywhere in the log, even when it is wrong.
        EXPECT_EQ(LogText().find(c.password), std::string::npos);
    }
}

TEST_F(RemotePreInstallCheckTest, AWholeCheckFindsTheWebFolderWithTheUtilityFilesInTheWorkFolder) {
    WebHost host;
    ASSERT_TRUE(host.IsRunning()) << host.Logs();
    chmod(host.Web().DocRoot().c_str(), 0755);
    StartRemote(host.FtpSettings(), host.FtpSettings().ftpPassword);
    // Only the scheme is given, so the check itself has to find the web folder and its address.
    installer->SetWebAddress("http://");

    RecordingCheckListener listener;
    RunRemotePreInstallCheck(*installer, *CheckWorker(listener));

    EXPECT_EQ(listener.steps, (std::vector<int>{80, 96, 85, 86, 89, 87, 88, 81, 82, 83, 84}));
    EXPECT_EQ(listener.utilitiesUploaded, 1);
    EXPECT_EQ(listener.results, std::vector<std::string>{"found"}) << host.Logs();
    EXPECT_EQ(installer->httpUrl, host.Web().BaseUrl());
    EXPECT_EQ(CapabilityFlags(installer->serverCaps), "11111");
    // proftpd takes the quoted form.
    EXPECT_TRUE(installer->serverCaps.chmodQuoted);
    const fs::path work = host.Web().DocRoot() / kWork;
    EXPECT_EQ(ReadFile(work / "ks-ping.php"), catalogue.UtilityFile1.content);
    EXPECT_EQ(ReadFile(work / "ks-util.php"), catalogue.UtilityFile2.content);
    // The setup key is written as a PHP file that returns it as a string.
    EXPECT_EQ(ReadFile(work / "setup-key.php"), "<?php return '" + installer->setupKey + "';\n");
    EXPECT_TRUE(fs::is_directory(work / "tmp"));
    EXPECT_TRUE(fs::is_directory(work / "modetestdir"));
    EXPECT_TRUE(installer->testsDone[2]);
}

}  // namespace
