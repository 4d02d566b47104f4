// An installation run for the tests of the local installation: an
// installation file packed from the sample application, the run's objects,
// a target folder, a recorder of every report and a scripted prompt.
#pragma once

#include "engine/CheckListener.h"
#include "engine/Installer.h"
#include "engine/LocalOperations.h"
#include "engine/Prompt.h"
#include "engine/ProgressSink.h"
#include "engine/ProgressText.h"
#include "tests/common/CraftedInstallFile.h"
#include "tests/common/FileTree.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

namespace fs = std::filesystem;

using crafted::kSampleManifest;
inline const std::string kSampleApp = std::string(KS_SOURCE_DIR) + "/samples/shop/app";

// Every report, kept by kind in arrival order; safe to call from workers.
class RecordingSink : public ProgressSink {
public:
    struct Message {
        int kind;
        std::string text;
        bool offerRetry;
    };

    void OnStep(int code) override { Add([&] { steps.push_back(code); }); }
    void OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                            int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                            int count) override {
        Add([&] {
            progress.push_back(
                {code, currentDone, overallDone, currentTotal, overallTotal, speedBase, fileName, index, count});
        });
    }
    void OnTaskDone(int code) override { Add([&] { tasksDone.push_back(code); }); }
    void OnMessage(int kind, const std::string& text, bool, bool offerRetry, int) override {
        Add([&] { messages.push_back({kind, text, offerRetry}); });
    }

    // Waits (up to a bound) until `ready` holds under the lock.
    template <typename Ready>
    bool WaitUntil(Ready ready) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), ready);
    }
    void Clear() {
        std::lock_guard lock(mutex);
        steps.clear();
        progress.clear();
        tasksDone.clear();
        messages.clear();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> steps;
    std::vector<TransferProgress> progress;
    std::vector<int> tasksDone;
    std::vector<Message> messages;

private:
    template <typename Change>
    void Add(Change change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

// Operations that do nothing and fail; a test overrides the ones it scripts.
class IdleOperations : public InstallerOperations {
public:
    bool UploadPackage(InstallerWorkerThread&) override { return false; }
    bool InstallLocally(InstallerWorkerThread&) override { return false; }
    void PreInstallCheck(InstallerWorkerThread&) override {}
    bool RemoveInstallation(InstallerWorkerThread&) override { return false; }
    bool InstallLoaders(InstallerWorkerThread&) override { return false; }
    void Tidy(InstallerWorkerThread&) override {}
    bool TestHTTPSettings(InstallerWorkerThread&) override { return false; }
    bool RetrieveConfigFiles(InstallerWorkerThread&) override { return false; }
    bool SaveConfigFiles(InstallerWorkerThread&) override { return false; }
    bool RunPostInstallScript(InstallerWorkerThread&) override { return false; }
};

// Answers from a script and keeps what was asked.
class ScriptedPrompt : public Prompt {
public:
    void Ask(const std::string& caption, const std::string& text, Answer answer) override {
        std::unique_lock lock(mutex_);
        asked.push_back(caption + "|" + text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            lock.unlock();
            answer(false);
            return;
        }
        const bool yes = answers.front();
        answers.pop_front();
        lock.unlock();
        answer(yes);
    }
    std::deque<bool> answers;
    std::vector<std::string> asked;

private:
    std::mutex mutex_;
};

// What the pre-install check reported; used on the thread that runs it.
class RecordingCheckListener : public CCheckListener {
public:
    void OnCheckProgress(int step) override { steps.push_back(step); }
    void OnCheckDone(bool webFolderFound) override { results.push_back(webFolderFound ? "found" : "done"); }
    void OnCheckFailed(const std::string& message) override { results.push_back("failed: " + message); }
    void OnUtilitiesUploaded() override { ++utilitiesUploaded; }
    std::vector<std::string> results;
    std::vector<int> steps;
    int utilitiesUploaded = 0;
};

// The created folders as "path kind[ created]".
inline std::vector<std::string> Listed(const std::vector<CreatedFolder>& folders) {
    std::vector<std::string> listed;
    for (const CreatedFolder& f : folders)
        listed.push_back(f.path + " " + std::to_string(f.kind) + (f.created ? " created" : ""));
    return listed;
}

// The installation file with its archive section replaced by `archive`.
inline void ReplaceArchiveSection(const std::string& installFile, const std::string& archive) {
    InstallFileSections sections = crafted::ReadSections(installFile);
    sections.archive = archive;
    crafted::WriteInstallFile(installFile, sections);
}

// The runs of local installations, with the sample package (or another
// manifest, or the archive replaced before the run starts).
class LocalInstallTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "run/prog");
        fs::create_directories(target);
        const std::string launcher = dir.Write("launcher", std::string(3000, 'L'));
        std::string error;
        ASSERT_TRUE(PackInstallFile({Manifest(), installFile, launcher, ""}, error)) << error;
    }
    void TearDown() override {
        if (installer)
            installer->WaitForWorkers();
    }

    virtual std::string Manifest() { return kSampleManifest; }

    // Builds the run's objects afresh (a new log and record) for a target
    // folder; `packageArchive` replaces the package archive.
    void Start(const fs::path& into, const std::string& packageArchive = "") {
        installer.reset();
        operations.reset();
        catalogue = ::archive{};
        fs::create_directories(into);
        if (!packageArchive.empty())
            ReplaceArchiveSection(installFile, packageArchive);
        trailer = std::make_unique<SectionTrailer>(installFile);
        ASSERT_TRUE(trailer->Read());
        InstallerArguments args{(dir.path() / "run/prog/setup").string(), installFile, "1", "0", ""};
        installer = std::make_unique<Installer>(catalogue, *trailer, args, 1700000000);
        operations = std::make_unique<LocalOperations>(*installer);
        installer->operations = operations.get();
        installer->prompt = &prompt;
        installer->isRemote = false;
        installer->SetUseWebServer(false);
        installer->localDir = into.string() + "/";
        installer->SetListener(&sink);
    }

    // Builds the run's objects for an installation onto the FTP account of
    // `account`, into its home folder, with the utility files that packages
    // ship by default.
    void StartRemote(const InstallSettings& account, const std::string& password) {
        Start(target);
        installer->isRemote = true;
        installer->SetFTPAccount(account.ftpHost, "", account.ftpUser, password);
        installer->ftpPort = account.ftpPort;
        const std::string scripts = std::string(KS_SOURCE_DIR) + "/server-scripts/";
        catalogue.UtilityFile1 = {"ks-ping.php", ReadFile(scripts + "ks-ping.php")};
        catalogue.UtilityFile2 = {"ks-util.php", ReadFile(scripts + "ks-util.php")};
    }

    // Runs the action on this thread, with the dispatcher's reports.
    void Run(int action, ActionArguments arguments = {}) {
        const auto worker = InstallerWorkerThread::Create(*installer, action, std::move(arguments));
        DispatchAction(*installer, *operations, *worker);
        lastRemovalResult = worker->removalResult;
    }

    std::string LogText() const {
        std::string text;
        installer->log.ReadAll(text);
        return text;
    }

    TempDir dir;
    const fs::path target = dir.path() / "target";  // the first target; cases may use others
    const std::string installFile = dir / "setup.bin";
    RecordingSink sink;
    ScriptedPrompt prompt;
    archive catalogue;
    std::unique_ptr<SectionTrailer> trailer;
    std::unique_ptr<LocalOperations> operations;  // outlives the installer's workers
    std::unique_ptr<Installer> installer;
    bool lastRemovalResult = false;
};

}  // namespace kit
