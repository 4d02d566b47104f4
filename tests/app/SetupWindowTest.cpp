// The real setup program on a private X server: alone, with a screenshot of
// its window saved under the build folder, and carried by an installation file
// that the launcher unpacks and starts. KS_AUTOCLOSE makes the stand-in window
// close itself, so nobody has to be at the screen.
#include "platform/ChildProcess.h"
#include "tests/common/VirtualDisplay.h"
#include "tests/common/Run.h"
#include "tests/common/TempDir.h"
#include "tests/platform/ScopedEnv.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kBin = std::string(KS_BINARY_DIR) + "/bin/";
const std::string kSample = std::string(KS_SOURCE_DIR) + "/samples/shop/manifest.json";
const std::string kSetup = KS_SETUP;
const std::string kArtefacts = std::string(KS_BINARY_DIR) + "/test-artefacts/";
const std::string kToolkitLeaks = std::string(KS_SOURCE_DIR) + "/tests/app/toolkit-leaks.supp";

// The logs in `folder`, one after the other.
std::string LogsIn(const fs::path& folder) {
    std::string logs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("TelvaneInstallerLog_"))
            logs += ReadFile(entry.path().string());
    return logs;
}

class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start"; }

    // Polls until a window with this title is on the screen.
    bool WaitForWindow(const std::string& title, platform::ChildProcess& setup) {
        const std::string probe = "DISPLAY=" + display.Name() + " xwd -silent -name '" + title + "' -out " +
                                  (dir / "window.xwd") + " 2>/dev/null";
        for (int attempt = 0; attempt < 200 && !setup.HasEnded(); ++attempt) {
            if (RunCommand(probe).status == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void Screenshot(const std::string& name) {
        fs::create_directories(kArtefacts);
        const std::string file = kArtefacts + name;
        const RunResult shot = RunCommand("DISPLAY=" + display.Name() + " /usr/bin/import -window root " + file + " 2>&1");
        EXPECT_EQ(shot.status, 0) << shot.output;
        EXPECT_GT(fs::file_size(file), 0u);
    }

    VirtualDisplay display;
    TempDir dir;
    const ScopedEnv lcAll{"LC_ALL", nullptr};
    const ScopedEnv lcMessages{"LC_MESSAGES", nullptr};
    // Only the sanitizer build reads it.
    const ScopedEnv toolkitLeaks{"LSAN_OPTIONS", ("suppressions=" + kToolkitLeaks + ":print_suppressions=0").c_str()};
};

TEST_F(SetupWindowTest, StandInWindowAppearsInTheInterfaceLanguageAndCloses) {
    const struct {
        const char* lang;
        const char* title;
        const char* screenshot;
    } cases[] = {
        {"C.UTF-8", "Demo Shop Setup", "setup-stand-in.png"},
        // No German system locale here: a modal complaint about it would hang the run.
        {"de_DE.UTF-8", "Demo Shop Installation", "setup-stand-in-de.png"},
    };
    const std::string file = dir / "shop.bin";
    std::string error;
    ASSERT_TRUE(PackInstallFile({kSample, file, kBin + "ks-launch", ""}, error)) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const TempDir run;
        fs::create_directories(run.path() / "prog");
        const std::string program = run / "prog/setup";
        fs::copy_file(kSetup, program);

        const ScopedEnv screen{"DISPLAY", display.Name().c_str()};
        const ScopedEnv lang{"LANG", c.lang};
        const ScopedEnv autoClose{"KS_AUTOCLOSE", "4000"};  // long enough to find and photograph the window
        auto setup = platform::ChildProcess::Start({program, file, "1", "0"}, error);
        ASSERT_TRUE(setup) << error;
        EXPECT_TRUE(WaitForWindow(c.title, *setup));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // mapped is not yet drawn
        Screenshot(c.screenshot);
        EXPECT_EQ(setup->Wait(), 0);
        EXPECT_TRUE(LogsIn(run.path()).ends_with("Wizard exited.\n"));
    }
}

TEST_F(SetupWindowTest, InstallationFileRunsSetupToItsEnd) {
    const std::string file = dir / "shop.bin";
    const RunResult pack = RunCommand(kBin + "ks-pack " + kSample + " -o " + file + " --setup " + kSetup + " 2>&1");
    ASSERT_EQ(pack.status, 0) << pack.output;
    const std::string cache = dir / "cache";

    // The time limit turns a launcher that never returns into a failure.
    const RunResult run = RunCommand("DISPLAY=" + display.Name() + " XDG_CACHE_HOME=" + cache +
                                     " KS_AUTOCLOSE=1 timeout 120 " + file + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    // The log lies beside the launcher's private folder, which is gone.
    const fs::path base = fs::path(cache) / "telvane-installer";
    EXPECT_TRUE(LogsIn(base).ends_with("Wizard exited.\n"));
    for (const auto& entry : fs::directory_iterator(base))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
}

}  // namespace
