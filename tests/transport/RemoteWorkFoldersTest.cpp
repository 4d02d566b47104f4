// The folders of a remote installation on real daemons: which form of SITE
// chmod each one takes and that later commands keep it, what is listed as
// created, the Loader folder's state, the mode-test folder and the tmp
// folder's removal.
#include "transport/RemoteWorkFolders.h"
#include "engine/FtpModes.h"
#include "tests/common/LoopbackServers.h"
#include "tests/engine/LocalInstallKit.h"
#include "tests/transport/TransferTestKit.h"
#include "transport/CurlClient.h"

#include <fstream>

namespace {

using namespace kit;

const std::string kWork = "shop/kvx-work-dir-1700000000";

bool OpenToAll(const fs::path& folder) { return (fs::status(folder).permissions() & fs::perms::all) == fs::perms::all; }

class RemoteWorkFoldersTest : public LocalInstallTest {
protected:
    void TearDown() override {
        client.Close();
        SetQuoteChmodPaths(true);  // the process's switch; the next test starts from the default
        LocalInstallTest::TearDown();
    }

    // A fresh run onto the account of `ftp`, into its home, with an open
    // client.
    InstallSettings StartOn(const LoopbackFtpServer& ftp) {
        StartRemote(ftp.Settings(), ftp.Settings().ftpPassword);
        client.Close();
        EXPECT_TRUE(client.Open());
        return installer->Settings();
    }

    bool MakeWorkFolders(const InstallSettings& settings) {
        std::string error, lastResponse;
        const bool made = CreateWorkFolders(*installer, settings, client, error, lastResponse);
        EXPECT_TRUE(made) << error << " / " << lastResponse;
        return made;
    }

    CCurlClient client;
};

TEST_F(RemoteWorkFoldersTest, ChmodKeepsThePathFormTheDaemonTakes) {
    const struct {
        const char* what;
        FtpDaemon daemon;
        bool quoted;
        std::string logged;
    } cases[] = {
        {"proftpd takes the quoted path", FtpDaemon::Proftpd, true,
         "CHMOD successful - using double quotes for path.\n"},
        {"pure-ftpd takes only the bare path", FtpDaemon::Pureftpd, false,
         "CHMOD successful - not using quotes for path.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetQuoteChmodPaths(true);
        DaemonFtpServer ftp(c.daemon);
        ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
        const InstallSettings settings = StartOn(ftp);
        ASSERT_TRUE(MakeWorkFolders(settings));

        const ServerCaps& caps = installer->serverCaps;
        EXPECT_TRUE(caps.chmodTested);
        EXPECT_TRUE(caps.chmodWorks);
        EXPECT_EQ(caps.chmodQuoted, c.quoted);
        EXPECT_EQ(QuoteChmodPaths(), c.quoted);
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
        EXPECT_TRUE(OpenToAll(ftp.Home() / kWork / "tmp"));
        EXPECT_TRUE(installer->testsDone[2]);

        // A later chmod goes in the form found: the Loader folder is opened.
        EXPECT_TRUE(CreateLoaderFolder(*installer, settings, client));
        EXPECT_TRUE(OpenToAll(ftp.Home() / "shop/telvane"));
        EXPECT_EQ(installer->loaderFolderState, 0);
        EXPECT_EQ(Listed(installer->createdFolders),
                  (std::vector<std::string>{"shop 0 created", kWork + " 1 created", kWork + "/tmp 1 created",
                                            "shop/telvane 0 created"}));
    }
}

TEST_F(RemoteWorkFoldersTest, WithoutChmodTheProbeIsNotRepeatedAndOnlyAnExistingLoaderFolderWillDo) {
    ScriptableFtpServer ftp({.refuseChmod = true});
    ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
    InstallSettings settings = StartOn(ftp);
    ASSERT_TRUE(MakeWorkFolders(settings));
    EXPECT_TRUE(installer->serverCaps.chmodTested);
    EXPECT_FALSE(installer->serverCaps.chmodWorks);
    EXPECT_NE(LogText().find("Unable to set write permission on tmp directory.\n"), std::string::npos);

    // Again, as the check's second stage does: everything is there, and
    // chmod is known not to work.
    ftp.ClearTranscript();
    ASSERT_TRUE(MakeWorkFolders(settings));
    for (const std::string& command : OperationCommands(ftp.Transcript()))
        EXPECT_TRUE(command.starts_with("CWD")) << command;
    const std::string shown = "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/";
    EXPECT_NE(LogText().find("Directory already exists : " + shown + "shop\nDirectory already exists : " + shown +
                             kWork + "\nDirectory already exists : " + shown + kWork + "/tmp\n"),
              std::string::npos)
        << LogText();

    // The web server cannot write into a Loader folder made now without
    // chmod; one that was there can be expected to be usable; one that
    // cannot be made is no use, chmod or not. The first attempt of a run
    // that finds or makes it decides the state.
    const fs::path loader = ftp.Home() / "shop/telvane";
    const struct {
        const char* what;
        bool blocked;  // a file stands where the folder belongs
        bool chmodWorks;
        bool result;
        int state;
        bool listed;
        std::string logged;
    } cases[] = {
        {"cannot be made", true, true, false, -1, false, "Creation failed : " + shown + "shop/telvane\n"},
        {"made by this run", false, false, false, 0, true, ""},
        {"there from an earlier run", false, false, true, 1, false,
         "Directory already exists : " + shown + "shop/telvane\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.blocked)
            std::ofstream(loader).put('x');
        settings = StartOn(ftp);
        installer->serverCaps.chmodWorks = c.chmodWorks;
        EXPECT_EQ(CreateLoaderFolder(*installer, settings, client), c.result);
        EXPECT_EQ(installer->loaderFolderState, c.state);
        EXPECT_EQ(Listed(installer->createdFolders),
                  c.listed ? std::vector<std::string>{"shop/telvane 0 created"} : std::vector<std::string>{});
        EXPECT_NE(LogText().find("Creating loader folder at " + shown + "shop/telvane\n" + c.logged), std::string::npos)
            << LogText();
        if (c.blocked)
            fs::remove(loader);
    }
}

TEST_F(RemoteWorkFoldersTest, ModeTestAndTmpFolders) {
    ScriptableFtpServer ftp;
    ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
    const InstallSettings settings = StartOn(ftp);
    const std::string shown = "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/";

    // Nothing made yet: no tmp folder to remove, no work folder to hold the
    // mode-test folder.
    EXPECT_TRUE(RemoveTmpFolder(*installer, settings, client));
    EXPECT_NE(LogText().find("No need to delete tmp folder\n"), std::string::npos);
    EXPECT_NE(CreateModeTestFolder(*installer, settings, client), CURLE_OK);
    EXPECT_NE(LogText().find("Creating modetest directory at: " + shown + kWork +
                             "/modetestdir\nTest directory creation failed : " + shown + kWork + "/modetestdir\n"),
              std::string::npos)
        << LogText();
    EXPECT_TRUE(installer->createdFolders.empty());

    ASSERT_TRUE(MakeWorkFolders(settings));
    EXPECT_EQ(CreateModeTestFolder(*installer, settings, client), CURLE_OK);
    EXPECT_TRUE(fs::is_directory(ftp.Home() / kWork / "modetestdir"));
    // One that is there already counts as made.
    ftp.ClearTranscript();
    EXPECT_EQ(CreateModeTestFolder(*installer, settings, client), CURLE_OK);
    for (const std::string& command : OperationCommands(ftp.Transcript()))
        EXPECT_TRUE(command.starts_with("CWD")) << command;

    EXPECT_TRUE(RemoveTmpFolder(*installer, settings, client));
    EXPECT_FALSE(fs::exists(ftp.Home() / kWork / "tmp"));
    EXPECT_FALSE(installer->testsDone[2]);
    EXPECT_NE(LogText().find("Deleting tmp folder at " + shown + kWork + "/tmp\n"), std::string::npos);
    EXPECT_EQ(Listed(installer->createdFolders),
              (std::vector<std::string>{"shop 0 created", kWork + " 1 created", kWork + "/tmp 1 created",
                                        kWork + "/modetestdir 1 created"}));
}

}  // namespace
