/*
 * Tests platform::OpenWithShell. With KS_OPEN_LOG set, each target is appended to that log as a
 * line. Otherwise an xdg-open found through PATH is started. A fake xdg-open in a temporary bin
 * folder records the number of arguments and the arguments themselves. That lets the tests see
 * that the target arrives as one argument, untouched by a shell. Eventually and ZombieChildren
 * poll, because the opener may finish after OpenWithShell has returned.
 */
#include "platform/Shell.h"
#include "tests/common/TempDir.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Polls `done` every 20 ms for up to five seconds.
template <typename Condition>
bool Eventually(Condition done) {
    // 250 tries × 20 ms is about five seconds, with one last check after the final sleep.
    for (int attempt = 0; attempt < 250; ++attempt) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Ended children of this process that nobody has collected.
int ZombieChildren() {
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only /proc entries made entirely of digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = ReadFile(entry.path().string() + "/stat");
        // The process name in parentheses may itself contain spaces or ")", so parsing starts
        // after the last ")". The state and the parent pid follow as "<state> <ppid>".
        const size_t nameEnd = stat.rfind(')');
        // Skips a stat text that is too short to hold the fields after the name.
        if (nameEnd == std::string::npos || nameEnd + 4 > stat.size())
            continue;
        char state = 0;
        int parent = 0;
        // Counts only zombies ('Z') whose parent is this test process.
        if (std::sscanf(stat.c_str() + nameEnd + 2, "%c %d", &state, &parent) == 2 && state == 'Z' &&
            parent == getpid())
            ++zombies;
    }
    return zombies;
}

TEST(OpenWithShellTest, WithAnOpenLogTheTargetsAreAppendedAsLines) {
    TempDir dir;
    const std::string log = dir / "opened.log";
    ScopedEnv openLog("KS_OPEN_LOG", log.c_str());
    EXPECT_TRUE(platform::OpenWithShell("/tmp/Installer-Readme-0.txt"));
    EXPECT_TRUE(platform::OpenWithShell("http://127.0.0.1:8080/help?page=ftp&lang=de"));
    EXPECT_EQ(ReadFile(log), "/tmp/Installer-Readme-0.txt\nhttp://127.0.0.1:8080/help?page=ftp&lang=de\n");
}

TEST(OpenWithShellTest, TargetsTheOpenerWouldTakeForOptionsAreRefused) {
    TempDir dir;
    const std::string log = dir / "opened.log";
    ScopedEnv openLog("KS_OPEN_LOG", log.c_str());
    // An empty target, or one starting with "-", would be read by the opener as an option, so
    // these are refused.
    for (const char* target : {"", "-", "--help", "--manual"})
        EXPECT_FALSE(platform::OpenWithShell(target)) << target;
    // Refused targets never reach the log, so the log file is not even created.
    EXPECT_FALSE(fs::exists(log));
}

// A stand-in for xdg-open that records its arguments, one per line.
class FakeOpenerTest : public ::testing::Test {
protected:
    FakeOpenerTest() {
        // The script writes to a ".part" file and then renames it, so the recorded file appears
        // either complete or not at all. The polling in Eventually relies on that.
        const std::string opener = dir.Write("bin/xdg-open",
                                             "#!/bin/sh\n"
                                             "printf '%s\\n' \"$#\" \"$@\" > \"$KS_TEST_OPENED.part\"\n"
                                             "/bin/mv \"$KS_TEST_OPENED.part\" \"$KS_TEST_OPENED\"\n");
        fs::permissions(opener, fs::perms::owner_all);
    }

    TempDir dir;
    const std::string recorded = dir / "opened";
    // Unsetting KS_OPEN_LOG makes OpenWithShell start the opener instead of logging. PATH holds
    // only the fake bin folder.
    ScopedEnv noLog{"KS_OPEN_LOG", nullptr};
    ScopedEnv path{"PATH", (dir / "bin").c_str()};
    ScopedEnv output{"KS_TEST_OPENED", recorded.c_str()};
};

TEST_F(FakeOpenerTest, TargetGoesAsOneArgumentWithoutAShellAndTheOpenerIsCollected) {
    // Quotes, $(...), backticks and "|" would be expanded or split if the target went through a
    // shell.
    const std::string target = "/tmp/it's a $(touch pwned); `x` | y.txt";
    ASSERT_TRUE(platform::OpenWithShell(target));
    ASSERT_TRUE(Eventually([&] { return fs::exists(recorded); }));
    // "1" and the unchanged text show exactly one argument, passed without shell processing.
    EXPECT_EQ(ReadFile(recorded), "1\n" + target + "\n");
    // The opener must be reaped after it exits, leaving no zombie child of this process.
    EXPECT_TRUE(Eventually([] { return ZombieChildren() == 0; }));
}

TEST_F(FakeOpenerTest, MissingOpenerIsReported) {
    fs::remove(dir / "bin/xdg-open");
    // With PATH holding only the emptied bin folder, no opener can be started and the call must
    // report failure.
    EXPECT_FALSE(platform::OpenWithShell("/tmp/readme.txt"));
}

}  // namespace
