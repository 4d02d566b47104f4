// Control of workers from other threads while they run: pools handed over
// and taken back, listeners replaced, questions and answers, pauses and
// stops that meet a worker anywhere. Each case repeats its race many times;
// the suite runs under ThreadSanitizer and AddressSanitizer too (label
// "thread"), which turn a late call into freed memory into a failure.
#include "tests/engine/LocalInstallKit.h"

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace {

using namespace kit;
using namespace std::chrono_literals;

constexpr int kRounds = 100;

// Runs `what` on a thread of its own; false when it has not ended within
// the bound (the thread is then left behind, and the test has failed).
bool EndsWithin(std::function<void()> what, std::chrono::seconds bound = 20s) {
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread([what = std::move(what), ended] {
        what();
        ended->set_value();
    }).detach();
    return done.wait_for(bound) == std::future_status::ready;
}

using Body = std::function<bool(InstallerWorkerThread&)>;

// Each upload action runs the next body added, or the standing one when
// none is left; every other action does nothing.
class ScriptedOperations : public IdleOperations {
public:
    void Add(Body body) {
        std::lock_guard lock(mutex_);
        bodies_.push_back(std::move(body));
    }
    Body standing;

    bool UploadPackage(InstallerWorkerThread& worker) override { return Next()(worker); }

private:
    Body Next() {
        std::lock_guard lock(mutex_);
        if (bodies_.empty())
            return standing;
        Body body = std::move(bodies_.front());
        bodies_.pop_front();
        return body;
    }

    std::mutex mutex_;
    std::deque<Body> bodies_;
};

// A pool that fails the test when it is called after it was taken back.
class WatchedPool : public PoolControl {
public:
    void Pause() override { Called(); }
    void Resume() override { Called(); }
    void Abort() override { Called(); }
    void SetSpeed(int) override { Called(); }

    std::atomic<bool> withdrawn{false};
    std::atomic<int> calls{0};

private:
    void Called() {
        EXPECT_FALSE(withdrawn.load()) << "a call reached a pool that was taken back";
        ++calls;
    }
};

// A prompt that keeps each question's answer for the test to give, or never.
class HeldPrompt : public Prompt {
public:
    void Ask(const std::string&, const std::string&, Answer answer) override {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(answer));
        asked_.notify_all();
    }
    bool WaitAsked() {
        std::unique_lock lock(mutex_);
        return asked_.wait_for(lock, 20s, [this] { return !answers_.empty(); });
    }
    Answer Take() {
        std::lock_guard lock(mutex_);
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        return answer;
    }

private:
    std::mutex mutex_;
    std::condition_variable asked_;
    std::deque<Answer> answers_;
};

class WorkerControlTest : public LocalInstallTest {
protected:
    void SetUp() override {
        LocalInstallTest::SetUp();
        Start(target);
        installer->operations = &scripted;
    }

    // Starts the upload action with `body` and waits until it runs.
    void StartWorker(Body body) {
        running = false;
        scripted.Add([this, body = std::move(body)](InstallerWorkerThread& worker) {
            running = true;
            return body(worker);
        });
        ASSERT_TRUE(installer->StartAction(kActionUploadPackage));
        while (!running)
            std::this_thread::yield();
    }

    ScriptedOperations scripted;
    std::atomic<bool> running{false};
};

// Checkpoints until stopped.
bool RunUntilStopped(InstallerWorkerThread& worker) {
    while (worker.Checkpoint())
        std::this_thread::yield();
    return false;
}

TEST_F(WorkerControlTest, APoolTakenBackIsNeverCalledAgain) {
    std::atomic<bool> done{false};
    StartWorker([&done](InstallerWorkerThread& worker) {
        for (int round = 0; round < kRounds; ++round) {
            auto pool = std::make_unique<WatchedPool>();
            {
                PublishedPool published(worker, *pool);
                std::this_thread::sleep_for(50us);
            }
            pool->withdrawn = true;
            pool.reset();  // freed: a late call is a use after free
        }
        done = true;
        return true;
    });
    while (!done) {
        installer->SetSpeed(100);
        installer->PauseCurrent();
        installer->ResumeCurrent();
    }
    installer->WaitForWorkers();
}

TEST_F(WorkerControlTest, AReplacedListenerHearsNothingMore) {
    std::atomic<bool> done{false};
    StartWorker([this, &done](InstallerWorkerThread& worker) {
        while (!done && worker.Checkpoint())
            installer->stepProgress.OnStep(1);
        return true;
    });
    for (int round = 0; round < kRounds; ++round) {
        class RetiringSink : public RecordingSink {
        public:
            void OnStep(int) override { EXPECT_FALSE(retired.load()) << "a replaced listener was called"; }
            std::atomic<bool> retired{false};
        };
        auto sink = std::make_unique<RetiringSink>();
        installer->SetListener(sink.get());
        std::this_thread::sleep_for(100us);
        installer->SetListener(&this->sink);
        sink->retired = true;
        sink.reset();
    }
    done = true;
    installer->WaitForWorkers();
}

TEST_F(WorkerControlTest, StopEndsTheWorkerWhereverItWaits) {
    HeldPrompt prompt;
    installer->prompt = &prompt;
    const struct {
        const char* where;
        Body body;
        std::function<void()> reachWait;  // on the test thread, until the worker waits
    } cases[] = {
        {"at the gate of a pause", RunUntilStopped, [this] { installer->PauseCurrent(); }},
        {"for an answer",
         [this](InstallerWorkerThread& worker) {
             return worker.WaitForAnswer(installer->stepProgress, 5, "Retry?", true) == kAnswerRetry;
         },
         [this] { ASSERT_TRUE(sink.WaitUntil([this] { return !sink.messages.empty(); })); }},
        {"for the answer to a question",
         [](InstallerWorkerThread& worker) { return worker.AskYesNo("Setup", "Delete?"); },
         [&prompt] { ASSERT_TRUE(prompt.WaitAsked()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        sink.Clear();
        StartWorker(c.body);
        c.reachWait();
        EXPECT_TRUE(EndsWithin([this] {
            installer->StopCurrent();
            installer->WaitForWorkers();
        }));
        EXPECT_TRUE(sink.tasksDone.empty());
    }
    // The question's answer comes after its worker has gone: nobody hears it.
    prompt.Take()(true);
}

TEST_F(WorkerControlTest, TheInstallerGoesAwayWhileAQuestionIsOpen) {
    HeldPrompt prompt;
    installer->prompt = &prompt;
    std::atomic<bool> answer{true};
    StartWorker([&answer](InstallerWorkerThread& worker) {
        answer = worker.AskYesNo("Setup", "Delete installation files created with previous settings?");
        return true;
    });
    ASSERT_TRUE(prompt.WaitAsked());
    EXPECT_TRUE(EndsWithin([this] { installer.reset(); }));
    EXPECT_FALSE(answer.load());  // a stop answers No
    prompt.Take()(true);
}

TEST_F(WorkerControlTest, PausingAWorkerThatWaitsForTheUserReturnsAtOnce) {
    std::atomic<int> answer{-1};
    std::atomic<bool> pastAnswer{false};
    StartWorker([this, &answer, &pastAnswer](InstallerWorkerThread& worker) {
        answer = worker.WaitForAnswer(installer->stepProgress, 5, "Retry?", true);
        pastAnswer = true;
        return RunUntilStopped(worker);
    });
    ASSERT_TRUE(sink.WaitUntil([this] { return !sink.messages.empty(); }));
    // The thread that pauses is the one that answers: it must come back.
    ASSERT_TRUE(EndsWithin([this] { installer->PauseCurrent(); }));
    installer->SetAnswer(kAnswerRetry);
    EXPECT_TRUE(EndsWithin([&pastAnswer] {
        while (!pastAnswer)
            std::this_thread::yield();
    }));
    EXPECT_EQ(answer.load(), kAnswerRetry);
    // Still paused: it stands at its next checkpoint until stopped.
    EXPECT_TRUE(EndsWithin([this] {
        installer->StopCurrent();
        installer->WaitForWorkers();
    }));
}

TEST_F(WorkerControlTest, ResumeReleasesThePauseTakenBeforeThePoolArrived) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::atomic<bool> publish{false};
        WatchedPool pool;
        StartWorker([&publish, &pool, round](InstallerWorkerThread& worker) {
            while (!publish)
                std::this_thread::yield();
            // A varying head start for the pause request.
            for (int spin = 0; spin < round * 10; ++spin)
                std::this_thread::yield();
            PublishedPool published(worker, pool);
            for (int i = 0; i < 3; ++i)
                worker.Checkpoint();
            return true;
        });
        std::thread pauser([this] { installer->PauseCurrent(); });
        publish = true;
        pauser.join();
        installer->ResumeCurrent();
        ASSERT_TRUE(EndsWithin([this] { installer->WaitForWorkers(); })) << "the pause was never released";
    }
}

TEST_F(WorkerControlTest, AWorkerStartedAfterAStopBeginsOnceTheStoppedOneHasEnded) {
    std::atomic<int> active{0};
    std::atomic<int> mostActive{0};
    std::atomic<int> started{0};
    scripted.standing = [&](InstallerWorkerThread& worker) {
        mostActive = std::max(mostActive.load(), ++active);
        ++started;
        while (worker.Checkpoint())
            std::this_thread::yield();
        std::this_thread::sleep_for(200us);  // still holding its connections
        --active;
        return false;
    };
    ASSERT_TRUE(installer->StartAction(kActionUploadPackage));
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(EndsWithin([&started, round] {
            while (started < round + 1)
                std::this_thread::yield();
        }));
        // What the actions page does when the server refuses more logins.
        installer->ResumeCurrent();
        installer->StopCurrent();
        ASSERT_TRUE(installer->StartAction(kActionUploadPackage));
    }
    installer->StopCurrent();
    installer->WaitForWorkers();
    EXPECT_EQ(mostActive.load(), 1);
}

TEST_F(WorkerControlTest, AnAnswerGoesOnlyToTheWorkerThatWaits) {
    // The first worker runs on and asks only later; the second waits now.
    std::atomic<bool> askNow{false};
    std::atomic<int> firstAnswer{-1};
    std::atomic<int> secondAnswer{-1};
    StartWorker([&](InstallerWorkerThread& worker) {
        while (!askNow)
            worker.Checkpoint();
        firstAnswer = worker.WaitForAnswer(installer->stepProgress, 5, "first", true);
        return true;
    });
    StartWorker([&](InstallerWorkerThread& worker) {
        secondAnswer = worker.WaitForAnswer(installer->stepProgress, 5, "second", true);
        return true;
    });
    ASSERT_TRUE(sink.WaitUntil([this] { return sink.messages.size() == 1; }));
    installer->SetAnswer(kAnswerRetry);
    askNow = true;
    ASSERT_TRUE(sink.WaitUntil([this] { return sink.messages.size() == 2; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(firstAnswer.load(), -1) << "the first worker kept an answer meant for the second";
    installer->SetAnswer(kAnswerCancel);
    installer->WaitForWorkers();
    EXPECT_EQ(secondAnswer.load(), kAnswerRetry);
    EXPECT_EQ(firstAnswer.load(), kAnswerCancel);
}

}  // namespace
