// Workers on their own threads: pause, resume and stop of a running local
// installation, and the hand-off of the user's answer to a waiting worker.
// Built and run under ThreadSanitizer as well (label "thread").
#include "tests/engine/LocalInstallKit.h"

#include <atomic>
#include <thread>

namespace {

using namespace kit;
using namespace std::chrono_literals;

constexpr std::size_t kBigSize = 2 * 1024 * 1024;  // 256 chunks

// Incompressible, so every chunk comes out of the decoder.
std::string NoiseBytes(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 23);
    }
    return bytes;
}

// Holds the worker in its first progress report until released; afterwards
// each report takes a moment, like a busy window, so that a pause request
// meets a running worker.
class HoldingSink : public RecordingSink {
public:
    void OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                            int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                            int count) override {
        RecordingSink::OnTransferProgress(code, currentDone, overallDone, currentTotal, overallTotal, speedBase,
                                          fileName, index, count);
        std::unique_lock lock(holdMutex_);
        if (!held_) {
            held_ = true;
            holdChanged_.notify_all();
            holdChanged_.wait_for(lock, 60s, [this] { return released_; });
            return;
        }
        lock.unlock();
        std::this_thread::sleep_for(1ms);
    }
    bool WaitHeld() {
        std::unique_lock lock(holdMutex_);
        return holdChanged_.wait_for(lock, 60s, [this] { return held_; });
    }
    void Release() {
        {
            std::lock_guard lock(holdMutex_);
            released_ = true;
        }
        holdChanged_.notify_all();
    }
    std::size_t ProgressCount() {
        std::lock_guard lock(mutex);
        return progress.size();
    }

private:
    std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    bool held_ = false;
    bool released_ = false;
};

// A zip package: its entries are counted before any data flows, so the
// first progress report comes from inside the big file. A tar.gz count runs
// beside the writing and may hold every report back until the file is done.
class WorkerThreadTest : public LocalInstallTest {
protected:
    std::string Manifest() override {
        dir.Write("big/app/big.bin", NoiseBytes(kBigSize));
        dir.Write("big/app/small.txt", "small");
        return dir.Write("big/manifest.json", R"({"packageName": "Big", "packageFolderName": "big", "app": "app",
            "archiveFormat": "zip", "texts": ")" + std::string(KS_SOURCE_DIR) + R"(/samples/shop/texts"})");
    }
};

TEST_F(WorkerThreadTest, PauseHoldsTheWorkerAtACheckpointUntilResumedOrStopped) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while paused" : "resumed");
        const fs::path into = dir.path() / (stop ? "stopped" : "resumed");
        Start(into);
        HoldingSink holding;
        installer->SetListener(&holding);
        ASSERT_TRUE(installer->StartAction(kActionInstallLocally));
        ASSERT_TRUE(holding.WaitHeld());
        std::thread pauser([this] { installer->PauseCurrent(); });
        // The worker goes on only once the request is in place.
        const auto limit = std::chrono::steady_clock::now() + 60s;
        while (!installer->CurrentPausePending() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(installer->CurrentPausePending());
        holding.Release();
        pauser.join();  // the worker stands at a checkpoint now

        const std::size_t reports = holding.ProgressCount();
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(holding.ProgressCount(), reports);
        if (stop)
            installer->StopCurrent();
        installer->ResumeCurrent();
        installer->WaitForWorkers();

        EXPECT_TRUE(holding.messages.empty());
        const fs::path big = into / "big/big.bin";
        if (!stop) {
            EXPECT_EQ(holding.tasksDone, std::vector<int>{2});
            EXPECT_EQ(fs::file_size(big), kBigSize);
            continue;
        }
        // Stopped inside the file: no report, the file short and not done.
        EXPECT_TRUE(holding.tasksDone.empty());
        EXPECT_LT(fs::file_size(big), kBigSize);
        EXPECT_FALSE(installer->log.HasCreated(ItemKind::LocalDisk, big.string()));

        // A retry writes the file again; the removal then takes it once.
        installer->SetListener(&sink);
        Run(kActionInstallLocally);
        EXPECT_EQ(sink.tasksDone, std::vector<int>{2});
        EXPECT_EQ(ReadFile(big.string()), ReadFile(dir / "big/app/big.bin"));
        Run(kActionRemoveInstallation);
        EXPECT_TRUE(lastRemovalResult);
        EXPECT_EQ(Tree(into), std::vector<std::string>{});
    }
}

// Stands for a Loader step that offers Retry and waits for the user.
class AskingOperations : public IdleOperations {
public:
    explicit AskingOperations(Installer& installer) : installer_(installer) {}
    bool InstallLoaders(InstallerWorkerThread& worker) override {
        answer = worker.WaitForAnswer(installer_.stepProgress, 5, "The Loader server did not answer.", true);
        return answer == 0;
    }

    std::atomic<int> answer{-1};

private:
    Installer& installer_;
};

TEST_F(WorkerThreadTest, TheAnswerReachesTheWaitingWorker) {
    const struct {
        const char* name;
        int answer;  // -1: the installer goes away instead
        int received;
        std::vector<int> tasksDone;
    } cases[] = {
        {"retry", 0, 0, {5}},
        {"cancel", 2, 2, {}},
        {"installer destroyed", -1, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(dir.path() / c.name);
        sink.Clear();
        AskingOperations asking(*installer);
        installer->operations = &asking;
        ASSERT_TRUE(installer->StartAction(kActionInstallLoaders));
        ASSERT_TRUE(sink.WaitUntil([this] { return !sink.messages.empty(); }));
        EXPECT_TRUE(sink.messages[0].offerRetry);
        if (c.answer < 0) {
            installer.reset();  // stops its workers, answering Cancel
        } else {
            installer->SetAnswer(c.answer);
            installer->WaitForWorkers();
        }
        EXPECT_EQ(asking.answer.load(), c.received);
        std::lock_guard lock(sink.mutex);
        EXPECT_EQ(sink.tasksDone, c.tasksDone);
    }
}

}  // namespace
