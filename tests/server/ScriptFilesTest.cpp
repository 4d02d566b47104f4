// The second utility file and the setup key placed in the work folder over
// FTP, as the pre-install check of a remote installation does.
#include "server/ScriptFiles.h"
#include "tests/common/LoopbackServers.h"
#include "tests/engine/LocalInstallKit.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"

namespace {

using namespace kit;

TEST_F(LocalInstallTest, SecondUtilityFileAndTheKeyGoOverFtpAndAreListed) {
    DaemonFtpServer ftp(FtpDaemon::Proftpd);
    ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
    Start(target);
    installer->isRemote = true;
    const InstallSettings& account = ftp.Settings();
    installer->SetFTPAccount(account.ftpHost, "", account.ftpUser, account.ftpPassword);
    installer->ftpPort = account.ftpPort;
    catalogue.UtilityFile2 = {"ks-util.php", "<?php"};
    const InstallSettings settings = installer->Settings();

    CCurlClient client;
    ASSERT_TRUE(client.Open());
    ASSERT_EQ(client.FTPMkDir(FTPFolderURL(settings), "shop", true), CURLE_OK);
    ASSERT_EQ(client.FTPMkDir(FTPFolderURL(settings), settings.workPath, true), CURLE_OK);
    std::string error, logText;
    ASSERT_TRUE(WriteUtilityFile2(*installer, settings, client, error, logText)) << error;

    const fs::path work = ftp.Home() / settings.workPath;
    EXPECT_EQ(ReadFile(work / "ks-util.php"), "<?php");
    EXPECT_EQ(ReadFile(work / "setup-key.php"), "<?php return '" + installer->setupKey + "';\n");
    ASSERT_EQ(installer->ftpCreatedFiles.size(), 2u);
    EXPECT_EQ(installer->ftpCreatedFiles[1].path, settings.workPath + "/setup-key.php");

    // A work folder that is not there: the transfer's own words.
    installer->ftpCreatedFiles.clear();
    InstallSettings elsewhere = settings;
    elsewhere.workPath = "missing/work";
    EXPECT_FALSE(WriteUtilityFile2(*installer, elsewhere, client, error, logText));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(installer->ftpCreatedFiles.empty());
}

}  // namespace
