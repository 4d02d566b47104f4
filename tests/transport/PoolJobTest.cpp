// The pool's jobs against the scriptable server: deletion in waves that
// empty a folder before removing it, and the permission modes with the
// package's options.
#include "tests/common/LoopbackServers.h"
#include "tests/transport/PoolTestKit.h"
#include "tests/transport/TransferTestKit.h"
#include "engine/FtpModes.h"
#include "transport/FtpUrls.h"
#include "transport/JobWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace pooltest;

namespace {

// Builds a pool item from a path, a permission string (644 unless given) and the custom flag;
// every other PoolItem field keeps its default.
PoolItem Item(const std::string& path, const std::string& permission = "644", bool custom = false) {
    PoolItem item;
    item.path = path;
    item.permission = permission;
    item.customPermission = custom;
    return item;
}

// Keeps the items' order, so comparing waves also checks the order inside each wave.
std::vector<std::string> PathsOf(const std::vector<PoolItem>& items) {
    std::vector<std::string> paths;
    for (const PoolItem& item : items)
        paths.push_back(item.path);
    return paths;
}

// Each case gives the recorded paths and the expected waves in the order taken; for a/, a/b/,
// a/b/f only a/b/f has nothing inside it, so it goes first, then a/b/, then a/.
TEST(JobWaves, ContentsComeBeforeTheirFolder) {
    const struct {
        std::vector<std::string> items;
        std::vector<std::vector<std::string>> waves;
    } cases[] = {
        {{"a/", "a/b/", "a/b/f"}, {{"a/b/f"}, {"a/b/"}, {"a/"}}},
        // A file whose name starts like another file's is not inside it.
        {{"a/f", "a/f.bak", "a/"}, {{"a/f", "a/f.bak"}, {"a/"}}},
        // A folder named like the start of another is not its parent.
        {{"ab/", "a/", "ab/x", "a/y"}, {{"ab/x", "a/y"}, {"ab/", "a/"}}},
        // An item recorded twice does not hold itself back.
        {{"a/", "a/x", "a/x", "a/"}, {{"a/x", "a/x"}, {"a/", "a/"}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<PoolItem> remaining;
        for (const std::string& path : c.items)
            remaining.push_back(Item(path));
        std::vector<std::vector<std::string>> waves;
        // The loop ends only if TakeNextWave removes from remaining what it returns.
        while (!remaining.empty()) {
            const std::vector<PoolItem> wave = TakeNextWave(remaining);
            // An empty wave while items remain would leave remaining unchanged and loop forever,
            // so the test stops here.
            ASSERT_FALSE(wave.empty());
            waves.push_back(PathsOf(wave));
        }
        EXPECT_EQ(waves, c.waves);
    }
}

// The commands of one verb in the order the server received them.
std::vector<std::string> Received(const ScriptableFtpServer& server, const std::string& verb) {
    std::vector<std::string> found;
    for (const std::string& command : OperationCommands(server.Transcript()))
        if (command.starts_with(verb))
            found.push_back(command);
    return found;
}

TEST(PoolJobs, DeletionEmptiesEachFolderBeforeRemovingItAndIgnoresWhatIsMissing) {
    TempDir dir;
    ScriptableFtpServer server;
    // Builds a/b/f and a/g on the server but not a/missing, whose DELE has to fail without failing
    // the job.
    std::filesystem::create_directories(server.Home() / "a/b");
    std::ofstream(server.Home() / "a/b/f") << "x";
    std::ofstream(server.Home() / "a/g") << "y";
    InstallerSide installer(dir);
    CFTPPool pool(installer.Setup());
    // Items are listed parent first, so the job itself must put each folder's contents ahead of
    // it.
    const std::vector<PoolItem> items = {Item("a/"), Item("a/b/"), Item("a/b/f"), Item("a/missing"), Item("a/g")};

    EXPECT_TRUE(RunAsInstaller(pool, installer.reports, [&] {
        return pool.RunJob(3, FTPFolderURL(server.Settings()), items, PoolMode::Delete);
    }));

    EXPECT_FALSE(std::filesystem::exists(server.Home() / "a"));
    // Three threads may send DELE a/g and DELE a/b/f in either order, as both are in the first
    // wave; only a/b/f and the RMDs have a fixed order.
    std::vector<std::string> order;
    for (const std::string& command : OperationCommands(server.Transcript()))
        if (command.starts_with("DELE a/b/f") || command.starts_with("RMD "))
            order.push_back(command);
    EXPECT_EQ(order, (std::vector<std::string>{"DELE a/b/f", "RMD a/b/", "RMD a/"}));
    EXPECT_TRUE(installer.reports.Messages().empty());
    const auto reports = installer.reports.ProgressReports();
    ASSERT_EQ(reports.size(), 4u);  // every item but the missing file
    std::set<int> counts;
    for (const auto& report : reports) {
        EXPECT_EQ(report.code, 3);
        EXPECT_EQ(report.count, 5);
        counts.insert(report.index);
        // The index and the remaining count add up to four, e.g. the report with index 1 carries
        // overallDone 3 and the one with index 4 carries 0.
        EXPECT_EQ(report.overallDone, 5 - report.index - 1);
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4}));
    // a/ is removed in the last wave, so the final report names it, shown without its slash.
    EXPECT_EQ(reports.back().fileName, "a");
}

struct PermissionCase {
    const char* name;
    PoolMode mode;
    bool useServerPerms;
    bool onePass;
    std::vector<std::string> commands;  // in the order one thread sends them
};

// The scriptable server takes chmod paths bare only.
class PermissionJob : public ::testing::TestWithParam<PermissionCase> {
protected:
    // The quoting switch is process-wide, so SetUp saves it and TearDown puts it back for the
    // tests that follow.
    void SetUp() override { quoted_ = QuoteChmodPaths(); SetQuoteChmodPaths(false); }
    void TearDown() override { SetQuoteChmodPaths(quoted_); }

private:
    bool quoted_ = false;
};

TEST_P(PermissionJob, ChangesWhatTheOptionsSay) {
    const PermissionCase& c = GetParam();
    TempDir dir;
    ScriptableFtpServer server;
    for (const std::string folder : {"shop/data", "shop/lib"})
        std::filesystem::create_directories(server.Home() / folder);
    for (const std::string file : {"shop/index.php", "shop/config.php", "shop/lib/a.php", "shop/lib/b.php"})
        std::ofstream(server.Home() / file) << "x";
    InstallerSide installer(dir);
    PoolSetup setup = installer.Setup();
    setup.useServerPerms = c.useServerPerms;
    setup.onePassPermissions = c.onePass;
    setup.caps.uploadedFileMode = "644";
    // These are the defaults the DifferentFromDefault case compares with: index.php and b.php at
    // 644 and shop/lib/ at 711 get no command, while shop/ at 755 does.
    setup.caps.uploadedFolderMode = "711";
    CFTPPool pool(setup);
    const std::vector<PoolItem> items = {
        Item("shop/", "755"),           Item("shop/index.php", "644"), Item("shop/config.php", "600", true),
        Item("shop/data/", "777", true), Item("shop/lib/", "711"),      Item("shop/lib/a.php", "640"),
        Item("shop/lib/b.php", "644", true)};

    EXPECT_TRUE(RunAsInstaller(pool, installer.reports, [&] {
        // One connection makes the order of the SITE commands fixed, so it can be compared
        // exactly.
        return pool.RunJob(1, FTPFolderURL(server.Settings()), items, c.mode);
    }));

    EXPECT_EQ(Received(server, "SITE "), c.commands);
    EXPECT_TRUE(installer.reports.Messages().empty());
    const auto reports = installer.reports.ProgressReports();
    // Every item gets a progress report, even one for which no command is sent, so the count
    // matches the items and not the commands.
    ASSERT_EQ(reports.size(), items.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].code, 160);
        EXPECT_EQ(reports[i].index, static_cast<int>(i));
        EXPECT_EQ(reports[i].count, static_cast<int>(items.size()));
    }
    const std::string log = installer.LogText();
    // Whatever the options, the custom item's change is logged with its mode and path.
    EXPECT_NE(log.find("CHMOD (custom) 600 shop/config.php\n"), std::string::npos) << log;
}

// Cases that work in waves send each folder after its contents and the root last;
// ServerPermsInWaves gives the root the server's folder default 711 rather than its own 755.
INSTANTIATE_TEST_SUITE_P(
    Options, PermissionJob,
    ::testing::Values(
        // Only custom items and the root, which gets the server's folder default.
        PermissionCase{"ServerPermsInWaves", PoolMode::Permissions, true, false,
                       {"SITE chmod 600 shop/config.php", "SITE chmod 777 shop/data/", "SITE chmod 711 shop/"}},
        // What differs from the server's defaults.
        PermissionCase{"DifferentFromDefault", PoolMode::Permissions, false, false,
                       {"SITE chmod 600 shop/config.php", "SITE chmod 777 shop/data/", "SITE chmod 640 shop/lib/a.php",
                        "SITE chmod 755 shop/"}},
        PermissionCase{"AllInWaves", PoolMode::AllPermissions, false, false,
                       {"SITE chmod 644 shop/index.php", "SITE chmod 600 shop/config.php", "SITE chmod 777 shop/data/",
                        "SITE chmod 640 shop/lib/a.php", "SITE chmod 644 shop/lib/b.php", "SITE chmod 711 shop/lib/",
                        "SITE chmod 755 shop/"}},
        // One pass keeps the items' own order: the root first.
        PermissionCase{"AllInOnePass", PoolMode::AllPermissions, false, true,
                       {"SITE chmod 755 shop/", "SITE chmod 644 shop/index.php", "SITE chmod 600 shop/config.php",
                        "SITE chmod 777 shop/data/", "SITE chmod 711 shop/lib/", "SITE chmod 640 shop/lib/a.php",
                        "SITE chmod 644 shop/lib/b.php"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PoolJobs, ARefusedPermissionIsReportedOnceAndTheJobFails) {
    TempDir dir;
    // The server refuses every chmod, so all three items fail, spread over two threads.
    ScriptableFtpServer server({.refuseChmod = true});
    std::filesystem::create_directories(server.Home() / "shop");
    for (const std::string file : {"shop/a", "shop/b", "shop/c"})
        std::ofstream(server.Home() / file) << "x";
    InstallerSide installer(dir);
    CFTPPool pool(installer.Setup());
    const std::vector<PoolItem> items = {Item("shop/a", "600"), Item("shop/b", "600"), Item("shop/c", "600")};

    // RunAsInstaller sees the error message, resumes and aborts the pool, and the job then returns
    // false.
    EXPECT_FALSE(RunAsInstaller(pool, installer.reports, [&] {
        return pool.RunJob(2, FTPFolderURL(server.Settings()), items, PoolMode::AllPermissions);
    }));

    const auto messages = installer.reports.Messages();
    // Although more than one item fails, exactly one message reaches the installer.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, 241);
    EXPECT_NE(messages[0].text.find("550 SITE CHMOD not permitted."), std::string::npos) << messages[0].text;
    // The log names the failing method and a path under shop/.
    EXPECT_NE(installer.LogText().find("Error in CFTPThread::ChangePermissions shop/"), std::string::npos);
}

}  // namespace
