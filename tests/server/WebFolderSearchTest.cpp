// The web folder search against Apache on port 80 of an address of the
// test's own: the FTP host's web address, the FTP folder peeled from the
// front until the first utility file answers the ping.
#include "server/WebFolderSearch.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/engine/LocalInstallKit.h"

#include <sys/stat.h>

namespace {

using namespace kit;

const std::string kWork = "shop/kvx-work-dir-1700000000";

class WebFolderSearchTest : public LocalInstallTest {
protected:
    void SetUp() override {
        LocalInstallTest::SetUp();
        chmod(docroot.path().c_str(), 0755);  // the web server's user reads it
        ASSERT_TRUE(web.IsRunning()) << web.Log();
        Start(target);
        installer->isRemote = true;
        catalogue.UtilityFile1 = {"ks-ping.php", ""};
    }

    // Searches with the FTP host and folder; the answer and the address found.
    std::pair<std::string, std::string> Search(const std::string& ftpHost, const std::string& ftpDir) {
        installer->ftpHost = ftpHost;
        installer->ftpDir = ftpDir;
        installer->SetWebAddress("http://");
        RecordingCheckListener listener;
        const auto worker = InstallerWorkerThread::Create(*installer, kActionPreInstallCheck, {});
        FindWebFolder(*installer, *worker, listener);
        EXPECT_EQ(listener.steps, std::vector<int>{84});
        EXPECT_EQ(listener.results.size(), 1u);
        return {listener.results.empty() ? "" : listener.results[0], installer->httpUrl};
    }

    TempDir docroot;
    LoopbackAddressClaim claim;
    LoopbackWebServer web{claim.Address(), docroot.path()};
};

TEST_F(WebFolderSearchTest, FindsTheFolderWhereThePingAnswers) {
    // The FTP account's htdocs/ is the web root: the first candidate (with
    // htdocs/) misses, the peeled one answers.
    docroot.Write("sub/" + kWork + "/ks-ping.php", "<?php echo 'pong';");
    const std::string address = claim.Address();
    const struct {
        const char* what;
        std::string ftpHost, ftpDir;
        std::string result, url;
    } cases[] = {
        {"folder peeled", address, "htdocs/sub/", "found", "http://" + address + "/sub/"},
        {"ftp host names its web host", "ftp." + address, "htdocs/sub/", "found", "http://" + address + "/sub/"},
        {"nothing answers below this folder", address, "other/", "done", "http://"},
        {"a host that does not resolve, nor with www. or ns.", "ftp.ks-test.invalid", "htdocs/sub/", "done",
         "http://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Search(c.ftpHost, c.ftpDir), std::make_pair(c.result, c.url));
    }
}

TEST_F(WebFolderSearchTest, AnEmptyFtpFolderHasTheWebRootAsItsOneCandidate) {
    docroot.Write(kWork + "/ks-ping.php", "<?php echo 'pong';");
    EXPECT_EQ(Search(claim.Address(), ""), std::make_pair(std::string("found"), "http://" + claim.Address() + "/"));
}

}  // namespace
