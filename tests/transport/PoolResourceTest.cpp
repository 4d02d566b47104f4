// What the upload pool leaves behind in a long-lived process: the installer
// runs the pool several times (upload, permissions, removal), and every run
// must give back its threads, descriptors and connections.
#include "tests/common/LoopbackServers.h"
#include "tests/common/ProcessResources.h"
#include "tests/transport/PoolTestKit.h"
#include "transport/FtpUrls.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace pooltest;

namespace {

constexpr int kConnections = 3;

const std::vector<PackedEntry> kPackage = {
    {"app/", ""},
    {"app/index.php", "<?php echo 'shop';\n"},
    {"app/lib/", ""},
    {"app/lib/cart.php", std::string(20000, 'c')},  // big enough to wake the next thread only near its end
    {"app/lib/util.php", "<?php\n"},
    {"app/data/", ""},
    {"app/data/cache/", ""},
    {"app/data/cache/entry", "x"},
};

// The permissions the job sets: folders must stay enterable for the removal.
std::vector<PoolItem> WithPermissions(std::vector<PoolItem> items) {
    for (PoolItem& item : items)
        item.permission = item.path.ends_with('/') ? "750" : "600";
    return items;
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// One installation and its undoing, as the installer's tasks drive the pool.
void UploadSetPermissionsAndRemove(const DaemonFtpServer& server) {
    TempDir dir;
    InstallerSide installer(dir);
    Upload upload(installer, WritePackage(dir, kPackage), installer.Setup());
    ASSERT_TRUE(upload.Run(kConnections, server.Settings()));
    ASSERT_EQ(ReadFile(server.Home() / "shop/lib/cart.php"), kPackage[3].data);

    const std::string ftpUrl = FTPFolderURL(server.Settings());
    const std::vector<PoolItem> items = WithPermissions(upload.pool.Items());
    CFTPPool permissions(installer.Setup());
    ASSERT_TRUE(RunAsInstaller(permissions, installer.reports, [&] {
        return permissions.RunJob(kConnections, ftpUrl, items, PoolMode::AllPermissions);
    }));
    EXPECT_EQ(ModeOf(server.Home() / "shop/lib/util.php"), 0600u);
    EXPECT_EQ(ModeOf(server.Home() / "shop/data/cache"), 0750u);

    CFTPPool removal(installer.Setup());
    ASSERT_TRUE(RunAsInstaller(removal, installer.reports, [&] {
        return removal.RunJob(kConnections, ftpUrl, items, PoolMode::Delete);
    }));
    EXPECT_FALSE(std::filesystem::exists(server.Home() / "shop"));
    EXPECT_TRUE(installer.reports.Messages().empty());
}

TEST(PoolResources, TenRunsInOneProcessLeaveNoThreadDescriptorOrConnectionBehind) {
    namespace resources = processresources;
    DaemonFtpServer server(FtpDaemon::Proftpd);
    ASSERT_TRUE(server.IsRunning());
    // The first run may leave what lives once per process: the thread
    // sanitizer starts its own background thread with the first thread it
    // sees. What a run leaves behind piles up over the next ten.
    {
        SCOPED_TRACE("warm-up run");
        UploadSetPermissionsAndRemove(server);
        if (HasFatalFailure())
            return;
    }
    const resources::Snapshot before = resources::Take();

    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        UploadSetPermissionsAndRemove(server);
        if (HasFatalFailure())
            return;
    }

    resources::Snapshot after;
    EXPECT_TRUE(resources::WaitUntil([&] { return (after = resources::Take()) == before; }))
        << "before the runs: " << before << "; after them: " << after;
    const auto serverConnections = [&] { return resources::ServerConnections(server.Address(), server.Port()); };
    EXPECT_TRUE(resources::WaitUntil([&] { return serverConnections() == 0; }))
        << serverConnections() << " connections still open on the server's side";
}

}  // namespace
