/*
 * Runs installer actions on a worker through an Installer with scripted operations and checks the
 * progress reports that reach its listener. RecordingSink turns each report into a short text
 * under a mutex, ScriptedOperations makes every operation return one shared result and counts its
 * calls, and CleanupRecorder hands a removal's result to a promise. Each test starts an action,
 * waits for the workers, then reads the recorded reports. A last test feeds TransferProgressRelay
 * directly to see how it adds its base values before reporting.
 */
#include "engine/CleanupListener.h"
#include "engine/Installer.h"
#include "engine/InstallerOperations.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <mutex>

namespace {

// Records every report as a short text, e.g. "step 2", "done 2".
class RecordingSink : public ProgressSink {
public:
    void OnStep(int code) override { Add("step " + std::to_string(code)); }
    void OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                            int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                            int count) override {
        // Formats as "progress code current/total overall/total speed N file index/count", the
        // form the relay test expects.
        Add("progress " + std::to_string(code) + " " + std::to_string(currentDone) + "/" +
            std::to_string(currentTotal) + " " + std::to_string(overallDone) + "/" + std::to_string(overallTotal) +
            " speed " + std::to_string(speedBase) + " " + fileName + " " + std::to_string(index) + "/" +
            std::to_string(count));
    }
    void OnTaskDone(int code) override { Add("done " + std::to_string(code)); }
    // Only kind and text are recorded; the two flags and the last number are dropped.
    void OnMessage(int kind, const std::string& text, bool, bool, int) override {
        Add("message " + std::to_string(kind) + " " + text);
    }
    // Returns a copy taken under the lock, so the caller gets a fixed list even if a worker is
    // still adding reports.
    std::vector<std::string> Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    void Add(std::string report) {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
    }
    std::mutex mutex_;
    std::vector<std::string> reports_;
};

// Every operation succeeds or fails as told and notes that it ran.
class ScriptedOperations : public InstallerOperations {
public:
    bool result = true;
    // Atomic because operations run on the worker while the test reads the count.
    std::atomic<int> calls{0};

    bool UploadPackage(InstallerWorkerThread&) override { return Ran(); }
    bool InstallLocally(InstallerWorkerThread&) override { return Ran(); }
    void PreInstallCheck(InstallerWorkerThread&) override { Ran(); }
    bool RemoveInstallation(InstallerWorkerThread&) override { return Ran(); }
    bool InstallLoaders(InstallerWorkerThread&) override { return Ran(); }
    void Tidy(InstallerWorkerThread&) override { Ran(); }
    bool TestHTTPSettings(InstallerWorkerThread&) override { return Ran(); }
    bool RetrieveConfigFiles(InstallerWorkerThread&) override { return Ran(); }
    bool SaveConfigFiles(InstallerWorkerThread&) override { return Ran(); }
    bool RunPostInstallScript(InstallerWorkerThread&) override { return Ran(); }

private:
    bool Ran() {
        ++calls;
        return result;
    }
};

class CleanupRecorder : public CleanupListener {
public:
    // A promise takes one value; a second call in the same test would throw.
    void OnCleanupDone(bool result) override { done.set_value(result); }
    std::promise<bool> done;
};

// An installer whose installation file does not exist: nothing is loaded,
// which is all the dispatcher needs.
class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() {
        // Creates the program folder named in the arguments; absent.bin is never created, so
        // nothing gets loaded.
        std::filesystem::create_directories(dir.path() / "run/prog");
        installer = std::make_unique<Installer>(
            catalogue, trailer, InstallerArguments{(dir.path() / "run/prog/setup").string(), dir / "absent.bin", "1", "0", ""});
        // Operations and listener must be in place before any action starts.
        installer->operations = &operations;
        installer->SetListener(&sink);
    }
    std::vector<std::string> Run(int action, ActionArguments arguments = {}) {
        EXPECT_TRUE(installer->StartAction(action, std::move(arguments)));
        // Waiting for the workers makes the report list final before it is read.
        installer->WaitForWorkers();
        return sink.Reports();
    }

    TempDir dir;
    archive catalogue;
    SectionTrailer trailer{dir / "absent.bin"};
    RecordingSink sink;
    ScriptedOperations operations;
    std::unique_ptr<Installer> installer;
};

TEST_F(DispatcherTest, ReportsOfEachAction) {
    using Reports = std::vector<std::string>;
    const struct {
        int action;
        bool result;
        Reports reports;
    } cases[] = {
        {kActionUploadPackage, true, {"step 1", "done 1"}},
        {kActionUploadPackage, false, {"step 1"}},
        {kActionInstallLocally, true, {"step 2", "done 2"}},
        {kActionPreInstallCheck, true, {}},
        {kActionInstallLoaders, true, {"done 5"}},
        {kActionInstallLoaders, false, {}},
        {kActionTidy, false, {"done 6"}},  // the tidy step always lets the sequence go on
        {kActionTestHttpSettings, true, {"done 7"}},
        {kActionRetrieveConfigFiles, true, {"done 9"}},
        {kActionSaveConfigFiles, true, {"done 10"}},
        {kActionRunPostInstallScript, true, {"done 11"}},
        {kActionNothing, true, {}},
        {11, true, {}},
    };
    // Each case listens with a sink of its own so earlier reports don't mix in; the one result
    // applies to every operation in that case. A failed upload reports only its step, while
    // tidying reports done 6 even on failure, and action 11 and kActionNothing report nothing
    // although starting them still succeeds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        RecordingSink fresh;
        installer->SetListener(&fresh);
        operations.result = c.result;
        EXPECT_TRUE(installer->StartAction(c.action));
        installer->WaitForWorkers();
        EXPECT_EQ(fresh.Reports(), c.reports);
    }
}

TEST_F(DispatcherTest, StepAlreadyDoneReportsAtOnceWithoutRunningTheOperation) {
    // With the first marker set, the local install reports step 2 and done 2 at once and calls no
    // operation.
    installer->stepDone[0] = true;
    EXPECT_EQ(Run(kActionInstallLocally), (std::vector<std::string>{"step 2", "done 2"}));
    EXPECT_EQ(operations.calls, 0);
}

TEST_F(DispatcherTest, RemovalTellsItsCleanupListenerWhenTheThreadEnds) {
    CleanupRecorder cleanup;
    operations.result = false;
    ActionArguments arguments;
    arguments.cleanupListener = &cleanup;
    // A removal reports nothing to the sink; its result, false here, reaches the cleanup listener
    // when the thread ends, and get blocks until then.
    EXPECT_TRUE(Run(kActionRemoveInstallation, arguments).empty());
    EXPECT_FALSE(cleanup.done.get_future().get());
}

TEST(TransferProgressRelayTest, BarsAndModes) {
    ListenerSlot listener;
    RecordingSink sink;
    listener.Set(&sink);
    TransferProgressRelay upload(listener, 1, false, false);
    upload.base = 1000;
    upload.speedBase = 50;
    upload.overallTotal = 5000;
    // Expected: current 300 of 400, overall 1000 + 300 = 1300 of 5000, speed 50 + 300 = 350; the
    // call returns 0 and keeps 300 as lastNow.
    EXPECT_EQ(upload.OnProgress(99, 7, 400, 300, "a.php", 2, 9), 0);
    EXPECT_EQ(upload.lastNow, 300);

    TransferProgressRelay server(listener, 5, true, true);
    server.base = 10;
    server.overallTotal = 900;
    // With both flags set, the second argument 200 is added to base 10 giving 210 of 900, current
    // counts are reported as 0/0 and speed as 210; Begin and Complete then report step 5 and done
    // 5.
    server.OnProgress(800, 200, 0, 0, "loader.zip", 0, 1);
    server.Begin();
    server.Complete();
    EXPECT_EQ(sink.Reports(), (std::vector<std::string>{
                                  "progress 1 300/400 1300/5000 speed 350 a.php 2/9",
                                  "progress 5 0/0 210/900 speed 210 loader.zip 0/1",
                                  "step 5",
                                  "done 5",
                              }));
}

}  // namespace
