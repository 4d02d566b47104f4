// What the capability test leaves on its client as it steps through the
// data-connection modes: the connect timeout of the last attempt and the
// mode that got through. The whole test, case by case, is exercised by the
// pre-install check's tests.
#include "transport/FtpCapabilityTest.h"
#include "engine/FtpModes.h"
#include "tests/common/LoopbackServers.h"
#include "tests/engine/LocalInstallKit.h"
#include "transport/CurlClient.h"

namespace {

using namespace kit;

class FtpCapabilityModesTest : public LocalInstallTest {
protected:
    void TearDown() override {
        // The switches are the process's; the next test starts from the defaults.
        SetFTPActiveMode(false);
        SetQuoteChmodPaths(true);
        LocalInstallTest::TearDown();
    }
};

TEST_F(FtpCapabilityModesTest, TheTimeoutGrowsOnlyAfterBothModesFailedAndTheWorkingModeStays) {
    const struct {
        const char* what;
        FtpFaults faults;
        bool passed;
        long connectTimeout;
        bool activeMode;
    } cases[] = {
        {"passive gets through", {}, true, 5, false},
        {"only active gets through", {.brokenPassive = true}, true, 5, true},
        {"nothing gets through", {.brokenPassive = true, .brokenActive = true}, false, 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptableFtpServer ftp(c.faults);
        ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
        StartRemote(ftp.Settings(), ftp.Settings().ftpPassword);
        SetFTPActiveMode(false);
        const InstallSettings settings = installer->Settings();
        RecordingCheckListener listener;
        const auto worker = InstallerWorkerThread::Create(*installer, kActionPreInstallCheck, {});
        CCurlClient client;
        ASSERT_TRUE(client.Open());

        std::string error;
        bool capabilityFailure = false;
        bool silent = true;
        EXPECT_EQ(TestFTPCapabilities({*installer, settings, *worker, listener, client}, error, capabilityFailure,
                                      silent),
                  c.passed)
            << error;
        client.Close();
        EXPECT_TRUE(capabilityFailure);
        EXPECT_FALSE(silent);
        EXPECT_EQ(client.connectTimeout, c.connectTimeout);
        EXPECT_EQ(FTPActiveMode(), c.activeMode);
    }
}

}  // namespace
