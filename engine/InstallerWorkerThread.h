// One detached thread per action. Pages control the most recently started
// worker through the installer: pause (returns once the worker stands still
// at a checkpoint, or waits for the user), resume, stop, and the hand-off of
// the user's answer. A stop wakes every wait of the worker, so it ends in
// bounded time whatever it was doing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Installer;
class CCheckListener;
class CleanupListener;
class ProgressSink;

// What a running upload pool offers for control while it owns the transfer.
class PoolControl {
public:
    virtual ~PoolControl() = default;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Abort() = 0;
    virtual void SetSpeed(int kilobytesPerSecond) = 0;
};

// Action codes.
enum Action : int {
    kActionUploadPackage = 0,
    kActionInstallLocally = 1,
    kActionPreInstallCheck = 2,
    kActionRemoveInstallation = 3,
    kActionInstallLoaders = 4,
    kActionTidy = 5,
    kActionTestHttpSettings = 6,
    kActionNothing = 7,
    kActionRetrieveConfigFiles = 8,
    kActionSaveConfigFiles = 9,
    kActionRunPostInstallScript = 10,
};

// The user's answer to a message that offered Retry.
inline constexpr int kAnswerRetry = 0;
inline constexpr int kAnswerCancel = 2;

struct ActionArguments {
    CCheckListener* checkListener = nullptr;      // actions 2 and 6
    CleanupListener* cleanupListener = nullptr;  // action 3
    std::vector<std::string> configTexts;         // action 9
};

class InstallerWorkerThread : public std::enable_shared_from_this<InstallerWorkerThread> {
public:
    // Workers live in a shared_ptr: a question's answer finds its worker
    // through a weak reference, since it may come after the worker ended.
    static std::shared_ptr<InstallerWorkerThread> Create(Installer& installer, int action, ActionArguments arguments);

    int action() const { return action_; }
    const ActionArguments& arguments() const { return arguments_; }

    // Worker side. False when the thread was asked to stop; waits while a
    // pause is requested.
    bool Checkpoint();
    // Sends `text` to `sink` as a message of `kind` that offers Retry, then
    // blocks until a page passes the user's answer (kAnswerRetry or
    // kAnswerCancel). A stop answers kAnswerCancel.
    int WaitForAnswer(ProgressSink& sink, int kind, const std::string& text, bool offerLog);
    // Asks the installer's prompt a Yes/No question and blocks until it is
    // answered; No when there is no prompt or the worker is stopped.
    bool AskYesNo(const std::string& caption, const std::string& text);
    // Makes `pool` the receiver of pause, resume, stop and speed while it
    // runs; null takes it back. Taking it back returns once no call into the
    // pool is under way, so the pool may be destroyed right after. A pool
    // handed over while a pause is requested waits at the gate first; one
    // handed over after a stop is aborted at once.
    void SetPool(PoolControl* pool);

    // Page side.
    void Pause();
    void Resume();
    void Stop();
    // Passes the answer when the worker waits for one; false otherwise.
    bool SetAnswer(int answer);
    void SetSpeed(int kilobytesPerSecond);

    bool StopRequested();
    bool PauseRequested();
    // Returns once the action has ended.
    void WaitUntilFinished();

    bool removalResult = false;

private:
    friend class Installer;
    InstallerWorkerThread(Installer& installer, int action, ActionArguments arguments);

    // Runs the action (unless stopped before it began) and takes the thread
    // off the installer's list.
    void Run();
    // Wakes a page that waits for a pause, and whoever waits for the end.
    void Finish();
    void AnswerQuestion(std::uint64_t question, bool yes);

    // Waits at the gate while a pause is requested. Needs mutex_ held.
    void StandAtGate(std::unique_lock<std::mutex>& lock);
    // Calls `call(pool)` on the pool, if there is one, with mutex_ released;
    // the pool cannot be taken back meanwhile. Needs mutex_ held.
    template <typename Call>
    void CallPool(std::unique_lock<std::mutex>& lock, Call call);

    Installer& installer_;
    const int action_;
    const ActionArguments arguments_;

    // Everything below is guarded by mutex_; changed_ tells of any change.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopRequested_ = false;
    bool pauseRequested_ = false;
    bool standing_ = false;   // at the gate
    int waitingForUser_ = 0;  // in WaitForAnswer or AskYesNo
    bool finished_ = false;
    // Which pause is in force, so that Resume releases the one that was taken.
    enum class PausedVia { Nothing, Gate, Pool } pausedVia_ = PausedVia::Nothing;
    bool awaitingAnswer_ = false;
    std::optional<int> answer_;
    std::uint64_t question_ = 0;  // the question being asked; older answers are ignored
    std::optional<bool> questionAnswer_;
    PoolControl* pool_ = nullptr;
    int poolCalls_ = 0;
};

// Publishes a pool on its worker for as long as it lives. Declare it after
// the pool, so the pool is taken back before it is destroyed.
class PublishedPool {
public:
    PublishedPool(InstallerWorkerThread& worker, PoolControl& pool) : worker_(worker) { worker_.SetPool(&pool); }
    ~PublishedPool() { worker_.SetPool(nullptr); }
    PublishedPool(const PublishedPool&) = delete;
    PublishedPool& operator=(const PublishedPool&) = delete;

private:
    InstallerWorkerThread& worker_;
};
