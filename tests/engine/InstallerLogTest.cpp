/*
 * Exercises InstallerLog, which writes text straight to an open log file, records created items
 * with the settings they were made under, and makes copies of itself for viewing. The fixture
 * opens a log in a temporary folder before each test and reads the file back from disk to see what
 * was written. Tests cover reopening and failed opening, the item line format, done marking,
 * settings comparison by item kind, dropping changed items, reading past one chunk, private
 * viewing copies, and writes from several threads at once.
 */
#include "engine/InstallerLog.h"
#include "engine/InstallerLogFiles.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <thread>

#include <stdlib.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Base settings every item is recorded with; tests copy them and change fields to make a mismatch.
InstallSettings Settings() {
    InstallSettings s;
    s.ftpHost = "ftp.example.test";
    s.ftpPort = 2121;
    s.ftpUser = "shopuser";
    s.ftpPassword = "s3cret-pass";
    s.ftpDir = "www/";
    s.httpUrl = "http://shop.example.test/";
    s.localDir = "/srv/www";
    return s;
}

std::vector<std::string> Paths(const std::vector<CreatedItem>& items) {
    std::vector<std::string> paths;
    for (const CreatedItem& item : items)
        paths.push_back(item.path);
    return paths;
}

class InstallerLogTest : public ::testing::Test {
protected:
    // Opening here means every test starts with an empty log file that already exists on disk.
    void SetUp() override { ASSERT_TRUE(log.Open(logPath)); }
    std::string OnDisk() const { return ReadFile(logPath); }

    TempDir dir;
    const std::string logPath = dir / LogFileName(1700000000);
    InstallerLog log;
};

TEST_F(InstallerLogTest, WritesTextAsGivenAndAtOnce) {
    // Nothing is added or held back: the file matches the writes joined together.
    log.Write("Wizard exited.\n");
    log.Write("no line end, ");
    log.Write("then one\n");
    EXPECT_EQ(OnDisk(), "Wizard exited.\nno line end, then one\n");  // read while still open
    EXPECT_EQ(log.Path(), logPath);
}

TEST_F(InstallerLogTest, ALaterRunInTheSameSecondReplacesTheLog) {
    log.Write("first run\n");
    InstallerLog second;
    // Opening the same path truncates, so the first run's text is gone.
    ASSERT_TRUE(second.Open(logPath));
    second.Write("second run\n");
    EXPECT_EQ(OnDisk(), "second run\n");
}

TEST_F(InstallerLogTest, ALogThatCannotBeOpenedSkipsEverything) {
    log.Write("kept\n");
    // A failed Open leaves the log closed: Path empties, later writes are dropped, ReadAll clears
    // its output and fails, View fails, and the text written before stays on disk.
    EXPECT_FALSE(log.Open(dir / "missing/TelvaneInstallerLog_1.txt"));
    EXPECT_EQ(log.Path(), "");
    log.Write("lost\n");
    std::string text = "stale";
    EXPECT_FALSE(log.ReadAll(text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(log.View());
    EXPECT_EQ(OnDisk(), "kept\n");
}

TEST_F(InstallerLogTest, RecordingWritesTheItemLineWithoutPassword) {
    // RecordItem returns the item's index in recording order; the line starts with the kind's code
    // (2 for local disk, 1 for FTP here), then path, size and a tab-separated context of host,
    // port, URL and local folder.
    EXPECT_EQ(log.RecordItem(ItemKind::LocalDisk, false, "/srv/www/shop", Settings(), 0), 0u);
    EXPECT_EQ(log.RecordItem(ItemKind::FtpServer, true, "www/shop/index.php", Settings(), 1234), 1u);
    const std::string context = "ftp.example.test\t2121\thttp://shop.example.test/\t/srv/www\n";
    EXPECT_EQ(OnDisk(), "2 /srv/www/shop 0 bytes CONTEXT : " + context +
                            "1 www/shop/index.php 1234 bytes CONTEXT : " + context);
    // The FTP password never appears in the file.
    EXPECT_EQ(OnDisk().find("s3cret-pass"), std::string::npos);
}

TEST_F(InstallerLogTest, OnlyItemsMarkedDoneCountAsCreated) {
    const std::size_t index = log.RecordItem(ItemKind::FtpServer, true, "www/shop/a.php", Settings(), 1);
    // A recorded item counts only after MarkDone with its index, and the match needs the same kind
    // and the path in the same letter case.
    EXPECT_FALSE(log.HasCreated(ItemKind::FtpServer, "www/shop/a.php"));
    log.MarkDone(index);
    EXPECT_TRUE(log.HasCreated(ItemKind::FtpServer, "www/shop/a.php"));
    EXPECT_FALSE(log.HasCreated(ItemKind::LocalDisk, "www/shop/a.php"));
    EXPECT_FALSE(log.HasCreated(ItemKind::FtpServer, "www/shop/A.php"));
    EXPECT_TRUE(log.ItemsOfKind(ItemKind::FtpServer).at(0).done);
}

TEST_F(InstallerLogTest, SettingsChangedComparesOnlyTheFieldsOfTheKind) {
    struct Case {
        const char* what;
        ItemKind kind;
        std::function<void(InstallSettings&)> change;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", ItemKind::FtpServer, [](InstallSettings&) {}, false},
        {"ftpDir", ItemKind::FtpServer, [](InstallSettings& s) { s.ftpDir = "htdocs/"; }, true},
        {"ftpHost", ItemKind::FtpServer, [](InstallSettings& s) { s.ftpHost = "other.test"; }, true},
        {"ftpPassword", ItemKind::FtpServer, [](InstallSettings& s) { s.ftpPassword = "new"; }, true},
        {"ftpUser", ItemKind::FtpServer, [](InstallSettings& s) { s.ftpUser = "other"; }, true},
        {"ftpPort", ItemKind::FtpServer, [](InstallSettings& s) { s.ftpPort = 21; }, true},
        {"localDir and httpUrl", ItemKind::FtpServer,
         [](InstallSettings& s) {
             s.localDir = "/opt";
             s.httpUrl = "http://other.test/";
         },
         false},
        {"nothing", ItemKind::LocalDisk, [](InstallSettings&) {}, false},
        {"localDir", ItemKind::LocalDisk, [](InstallSettings& s) { s.localDir = "/opt"; }, true},
        {"all FTP fields", ItemKind::LocalDisk,
         [](InstallSettings& s) {
             s.ftpHost = "other.test";
             s.ftpUser = "other";
             s.ftpPassword = "new";
             s.ftpDir = "htdocs/";
             s.ftpPort = 21;
         },
         false},
    };
    // One item per kind is recorded with the base settings; FTP items compare host, port, user,
    // password and folder, while local items compare only the local folder.
    log.RecordItem(ItemKind::FtpServer, false, "www/shop", Settings(), 0);
    log.RecordItem(ItemKind::LocalDisk, false, "/srv/www/shop", Settings(), 0);
    for (const Case& c : cases) {
        InstallSettings now = Settings();
        c.change(now);
        EXPECT_EQ(log.SettingsChanged(c.kind, now), c.changed) << static_cast<int>(c.kind) << " " << c.what;
    }
}

TEST_F(InstallerLogTest, ForgetChangedDropsOnlyChangedItemsOfTheKindAndKeepsOrder) {
    InstallSettings otherHost = Settings();
    otherHost.ftpHost = "other.test";
    log.RecordItem(ItemKind::FtpServer, false, "a", Settings(), 0);
    log.RecordItem(ItemKind::FtpServer, false, "b", otherHost, 0);
    log.MarkDone(log.RecordItem(ItemKind::FtpServer, true, "c", Settings(), 3));
    log.RecordItem(ItemKind::LocalDisk, false, "/local", otherHost, 0);
    log.RecordItem(ItemKind::FtpServer, true, "d", otherHost, 4);
    log.RecordItem(ItemKind::FtpServer, true, "e", Settings(), 5);

    // Drops b and d, recorded under another host, keeps a, c and e in order with c's done flag and
    // size, and leaves the local item alone though its settings differ as well.
    log.ForgetChanged(ItemKind::FtpServer, Settings());

    const std::vector<CreatedItem> left = log.ItemsOfKind(ItemKind::FtpServer);
    EXPECT_EQ(Paths(left), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_TRUE(left[1].done);
    EXPECT_EQ(left[1].size, 3u);
    EXPECT_FALSE(log.SettingsChanged(ItemKind::FtpServer, Settings()));
    EXPECT_EQ(Paths(log.ItemsOfKind(ItemKind::LocalDisk)), std::vector<std::string>{"/local"});
}

TEST_F(InstallerLogTest, ReadAllReturnsTheWholeFileBeyondOneChunk) {
    std::string expected;
    // Grows past three 8192-byte chunks so ReadAll has to read more than one; its output replaces
    // the string's earlier contents.
    for (int i = 0; expected.size() < 3 * 8192 + 100; ++i)
        expected += "line " + std::to_string(i) + "\n";
    log.Write(expected);
    std::string text = "replaced";
    ASSERT_TRUE(log.ReadAll(text));
    EXPECT_EQ(text, expected);
}

// Views the log with KS_OPEN_LOG pointing into the test folder, so that the
// shell open is recorded instead of starting a viewer.
class InstallerLogViewTest : public InstallerLogTest {
protected:
    void SetUp() override {
        InstallerLogTest::SetUp();
        setenv("KS_OPEN_LOG", openLog.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KS_OPEN_LOG");
        std::error_code ignored;
        // Each copy sits alone in its own folder, so removing the parent removes the copy too.
        for (const std::string& copy : Opened())
            fs::remove_all(fs::path(copy).parent_path(), ignored);
    }
    std::vector<std::string> Opened() const {
        std::istringstream lines(ReadFile(openLog));
        std::vector<std::string> targets;
        for (std::string line; std::getline(lines, line);)
            targets.push_back(line);
        return targets;
    }

    const std::string openLog = dir / "opened.txt";
};

mode_t PermissionBits(const fs::path& path) {
    struct stat st {};
    // lstat doesn't follow a symlink, and if it fails the zeroed struct gives 0, which fails the
    // permission checks.
    lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST_F(InstallerLogViewTest, OpensAnExclusiveCopyInAPrivateFolder) {
    const std::string content(3 * 1024 + 17, 'x');
    log.Write(content);

    ASSERT_TRUE(log.View());
    // A second view after more text must make a new copy rather than reuse the first.
    log.Write("more\n");
    ASSERT_TRUE(log.View());

    const std::vector<std::string> opened = Opened();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0], opened[1]);
    // Each view gets a new folder with mode 0700 outside the test folder, holding a .txt copy with
    // mode 0600.
    EXPECT_NE(fs::path(opened[0]).parent_path(), fs::path(opened[1]).parent_path());
    for (const std::string& copy : opened) {
        EXPECT_EQ(fs::path(copy).extension(), ".txt");
        EXPECT_NE(fs::path(copy).parent_path(), dir.path());
        EXPECT_EQ(PermissionBits(fs::path(copy).parent_path()), 0700u);
        EXPECT_EQ(PermissionBits(copy), 0600u);
    }
    EXPECT_EQ(ReadFile(opened[0]), content);  // the second view made a copy of its own
    EXPECT_EQ(ReadFile(opened[1]), content + "more\n");
}

TEST_F(InstallerLogTest, ConcurrentWritersLeaveWholeLines) {
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    // Lines of about 100 bytes, each naming its thread and number so every one is unique.
    auto line = [](int thread, int i) { return "thread " + std::to_string(thread) + " line " + std::to_string(i) +
                                               " " + std::string(80, 'a' + thread) + "\n"; };
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                log.Write(line(t, i));
        });
    // One worker records items meanwhile, as an installation step does.
    writers.emplace_back([&] {
        for (int i = 0; i < kLines; ++i)
            log.MarkDone(log.RecordItem(ItemKind::LocalDisk, true, "/srv/f" + std::to_string(i), Settings(), 1));
    });
    for (std::thread& writer : writers)
        writer.join();

    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            expected.push_back(line(t, i));
    for (int i = 0; i < kLines; ++i)
        expected.push_back("2 /srv/f" + std::to_string(i) + " 1 bytes CONTEXT : " + LogContext(Settings()) + "\n");

    std::vector<std::string> written;
    std::istringstream lines(OnDisk());
    for (std::string l; std::getline(lines, l);)
        written.push_back(l + "\n");
    // The threads interleave in no set order, so both lists are sorted; equality then shows no
    // line was split, merged or lost.
    std::ranges::sort(expected);
    std::ranges::sort(written);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(log.HasCreated(ItemKind::LocalDisk, "/srv/f" + std::to_string(kLines - 1)));
}

}  // namespace
