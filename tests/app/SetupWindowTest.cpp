// The real setup program on a private X server: alone, with a screenshot of
// its window saved under the build folder, and carried by an installation file
// that the launcher unpacks and starts. The test closes the wizard as a user
// would, with the keyboard: Escape asks whether to quit, Return says Yes.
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

    std::string OnDisplay(const std::string& command) const {
        return "DISPLAY=" + display.Name() + " " + command + " 2>/dev/null";
    }

    // Polls until a window with this title is on the screen; its X id.
    std::string WaitForWindow(const std::string& title, platform::ChildProcess& setup) {
        for (int attempt = 0; attempt < 600 && !setup.HasEnded(); ++attempt) {
            const RunResult found = RunCommand(OnDisplay("xdotool search --onlyvisible --name '^" + title + "$'"));
            if (found.status == 0 && !found.output.empty())
                return found.output.substr(0, found.output.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    void Screenshot(const std::string& name) {
        fs::create_directories(kArtefacts);
        const std::string file = kArtefacts + name;
        const RunResult shot = RunCommand(OnDisplay("/usr/bin/import -window root " + file));
        EXPECT_EQ(shot.status, 0) << shot.output;
        EXPECT_GT(fs::file_size(file), 0u);
    }

    // Escape on the wizard, then Yes (the default) on the question titled
    // `questionTitle`; the clean-up then closes the wizard.
    void QuitWizard(platform::ChildProcess& setup, const std::string& questionTitle, const std::string& screenshot) {
        const std::string wizard = WaitForWindow(kWizardTitle, setup);
        ASSERT_FALSE(wizard.empty()) << "the wizard did not appear";
        Screenshot(screenshot);
        EXPECT_EQ(RunCommand(OnDisplay("xdotool windowfocus --sync " + wizard + " key Escape")).status, 0);
        const std::string question = WaitForWindow(questionTitle, setup);
        ASSERT_FALSE(question.empty()) << "no question titled " << questionTitle;
        EXPECT_EQ(RunCommand(OnDisplay("xdotool windowfocus --sync " + question + " key Return")).status, 0);
    }

    static constexpr const char* kWizardTitle = "Installation - Demo Shop";

    VirtualDisplay display;
    TempDir dir;
    const ScopedEnv settings{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    const ScopedEnv lcAll{"LC_ALL", nullptr};
    const ScopedEnv lcMessages{"LC_MESSAGES", nullptr};
    // Only the sanitizer build reads it.
    const ScopedEnv toolkitLeaks{"LSAN_OPTIONS", ("suppressions=" + kToolkitLeaks + ":print_suppressions=0").c_str()};
};

TEST_F(SetupWindowTest, WizardAppearsInTheInterfaceLanguageAndQuits) {
    const struct {
        const char* lang;
        const char* questionTitle;  // the setup title, in the interface language
        const char* screenshot;
    } cases[] = {
        {"C.UTF-8", "Demo Shop Setup", "setup-wizard.png"},
        // No German system locale here: a modal complaint about it would hang the run.
        {"de_DE.UTF-8", "Demo Shop Installation", "setup-wizard-de.png"},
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
        auto setup = platform::ChildProcess::Start({program, file, "1", "0"}, error);
        ASSERT_TRUE(setup) << error;
        QuitWizard(*setup, c.questionTitle, c.screenshot);
        EXPECT_EQ(setup->Wait(), 0);
        EXPECT_TRUE(LogsIn(run.path()).ends_with("Wizard exited.\n"));
    }
}

TEST_F(SetupWindowTest, InstallationFileRunsSetupToItsEnd) {
    const std::string file = dir / "shop.bin";
    const RunResult pack = RunCommand(kBin + "ks-pack " + kSample + " -o " + file + " --setup " + kSetup + " 2>&1");
    ASSERT_EQ(pack.status, 0) << pack.output;
    const std::string cache = dir / "cache";

    const ScopedEnv screen{"DISPLAY", display.Name().c_str()};
    const ScopedEnv cacheHome{"XDG_CACHE_HOME", cache.c_str()};
    std::string error;
    auto launcher = platform::ChildProcess::Start({file}, error);
    ASSERT_TRUE(launcher) << error;
    QuitWizard(*launcher, "Demo Shop Setup", "setup-from-installation-file.png");
    EXPECT_EQ(launcher->Wait(), 0);
    // The log lies beside the launcher's private folder, which is gone.
    const fs::path base = fs::path(cache) / "telvane-installer";
    EXPECT_TRUE(LogsIn(base).ends_with("Wizard exited.\n"));
    for (const auto& entry : fs::directory_iterator(base))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
}

}  // namespace
