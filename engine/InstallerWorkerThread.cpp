/*
 * Runs one action on its own thread and lets the main thread pause, resume, stop and answer it.
 * All state sits under mutex_ with one condition variable, changed_, which every wait uses and
 * every change notifies. A pause goes either through the transfer pool the worker registered with
 * SetPool or through a gate the worker passes at Checkpoint. Pool calls run with the mutex
 * released and are counted, so SetPool waits for them before swapping pools. Run dispatches the
 * action, marks the worker finished and removes it from the installer's list last.
 */
#include "engine/InstallerWorkerThread.h"

#include "engine/CleanupListener.h"
#include "engine/Installer.h"
#include "engine/Prompt.h"
#include "engine/ProgressSink.h"

// Made only as a shared_ptr, because AskYesNo hands out weak_from_this.
std::shared_ptr<InstallerWorkerThread> InstallerWorkerThread::Create(Installer& installer, int action,
                                                                     ActionArguments arguments) {
    return std::shared_ptr<InstallerWorkerThread>(new InstallerWorkerThread(installer, action, std::move(arguments)));
}

InstallerWorkerThread::InstallerWorkerThread(Installer& installer, int action, ActionArguments arguments)
    : installer_(installer), action_(action), arguments_(std::move(arguments)) {}

// Does nothing unless a pause is asked and no stop is; standing_ lets Pause see the worker stand
// still.
void InstallerWorkerThread::StandAtGate(std::unique_lock<std::mutex>& lock) {
    if (!pauseRequested_ || stopRequested_)
        return;
    standing_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !pauseRequested_ || stopRequested_; });
    standing_ = false;
}

template <typename Call>
void InstallerWorkerThread::CallPool(std::unique_lock<std::mutex>& lock, Call call) {
    // The pointer is read under the lock, then the pool is called with the lock released;
    // poolCalls_ counts such calls so SetPool can wait for them to end.
    PoolControl* pool = pool_;
    if (pool == nullptr)
        return;
    ++poolCalls_;
    lock.unlock();
    call(*pool);
    lock.lock();
    if (--poolCalls_ == 0)
        changed_.notify_all();
}

// False once a stop is asked; callers end their work then.
bool InstallerWorkerThread::Checkpoint() {
    std::unique_lock lock(mutex_);
    StandAtGate(lock);
    return !stopRequested_;
}

// waitingForUser_ lets Pause treat a worker waiting here as standing still. A stop ends the wait
// with kAnswerCancel.
int InstallerWorkerThread::WaitForAnswer(ProgressSink& sink, int kind, const std::string& text, bool offerLog) {
    std::unique_lock lock(mutex_);
    // Expected before the message goes out: the answer may come at once.
    awaitingAnswer_ = true;
    answer_.reset();
    ++waitingForUser_;
    changed_.notify_all();
    lock.unlock();
    sink.OnMessage(kind, text, offerLog, true, -1);
    lock.lock();
    changed_.wait(lock, [this] { return answer_.has_value() || stopRequested_; });
    awaitingAnswer_ = false;
    --waitingForUser_;
    return stopRequested_ ? kAnswerCancel : *answer_;
}

// Without a prompt the answer is No. The callback holds only a weak pointer and the question
// number, so an answer for a worker gone or a question passed is dropped. Example: question_ 4
// asks as 5 and becomes 6 on return, so a late answer for 5 finds nothing.
bool InstallerWorkerThread::AskYesNo(const std::string& caption, const std::string& text) {
    Prompt* prompt = installer_.prompt;
    if (prompt == nullptr)
        return false;
    std::unique_lock lock(mutex_);
    const std::uint64_t question = ++question_;
    questionAnswer_.reset();
    ++waitingForUser_;
    changed_.notify_all();
    lock.unlock();
    prompt->Ask(caption, text, [worker = weak_from_this(), question](bool yes) {
        if (const auto alive = worker.lock())
            alive->AnswerQuestion(question, yes);
    });
    lock.lock();
    changed_.wait(lock, [this] { return questionAnswer_.has_value() || stopRequested_; });
    --waitingForUser_;
    ++question_;  // a late answer finds no question
    // On a stop the result is false, and the answer, which may be empty, is not read.
    return !stopRequested_ && *questionAnswer_;
}

void InstallerWorkerThread::AnswerQuestion(std::uint64_t question, bool yes) {
    std::lock_guard lock(mutex_);
    if (question != question_)
        return;
    questionAnswer_ = yes;
    changed_.notify_all();
}

// A pool about to be registered waits at the gate first, then calls into the old pool are waited
// out before the swap. A stop asked earlier never reached this pool, so it is aborted at once.
void InstallerWorkerThread::SetPool(PoolControl* pool) {
    std::unique_lock lock(mutex_);
    if (pool != nullptr)
        StandAtGate(lock);
    changed_.wait(lock, [this] { return poolCalls_ == 0; });
    pool_ = pool;
    if (pool != nullptr && stopRequested_)
        CallPool(lock, [](PoolControl& pool) { pool.Abort(); });
}

// With a pool the pause goes to the pool and returns at once; otherwise it waits until the worker
// stands at its gate, waits for the user, finishes or is stopped.
void InstallerWorkerThread::Pause() {
    std::unique_lock lock(mutex_);
    if (finished_ || stopRequested_)
        return;
    if (pool_ != nullptr) {
        pausedVia_ = PausedVia::Pool;
        CallPool(lock, [](PoolControl& pool) { pool.Pause(); });
        return;
    }
    pausedVia_ = PausedVia::Gate;
    pauseRequested_ = true;
    // A worker waiting for the user stands still already.
    changed_.wait(lock, [this] { return standing_ || waitingForUser_ > 0 || finished_ || stopRequested_; });
}

// Any state but a gate pause, none included, forwards a resume to the pool when one is set.
void InstallerWorkerThread::Resume() {
    std::unique_lock lock(mutex_);
    const PausedVia via = std::exchange(pausedVia_, PausedVia::Nothing);
    if (via == PausedVia::Gate) {
        pauseRequested_ = false;
        changed_.notify_all();
        return;
    }
    CallPool(lock, [](PoolControl& pool) { pool.Resume(); });
}

// Wakes every wait, then aborts the pool; a pool paused earlier is resumed afterwards so it goes
// on to see the abort.
void InstallerWorkerThread::Stop() {
    std::unique_lock lock(mutex_);
    stopRequested_ = true;
    changed_.notify_all();
    CallPool(lock, [](PoolControl& pool) { pool.Abort(); });
    // A paused pool goes on to see its abort.
    if (std::exchange(pausedVia_, PausedVia::Nothing) == PausedVia::Pool)
        CallPool(lock, [](PoolControl& pool) { pool.Resume(); });
}

// False when no WaitForAnswer waits or an answer is already held, so the first answer wins.
bool InstallerWorkerThread::SetAnswer(int answer) {
    std::lock_guard lock(mutex_);
    if (!awaitingAnswer_ || answer_.has_value())
        return false;
    answer_ = answer;
    changed_.notify_all();
    return true;
}

void InstallerWorkerThread::SetSpeed(int kilobytesPerSecond) {
    std::unique_lock lock(mutex_);
    CallPool(lock, [kilobytesPerSecond](PoolControl& pool) { pool.SetSpeed(kilobytesPerSecond); });
}

bool InstallerWorkerThread::StopRequested() {
    std::lock_guard lock(mutex_);
    return stopRequested_;
}

bool InstallerWorkerThread::PauseRequested() {
    std::lock_guard lock(mutex_);
    return pauseRequested_;
}

void InstallerWorkerThread::WaitUntilFinished() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finished_; });
}

// A stop asked before the thread ran skips the action but still finishes and unregisters. Finish
// comes before the cleanup report so WaitUntilFinished callers are released, and Unregister comes
// last because the installer's wait for workers ends on it.
void InstallerWorkerThread::Run() {
    if (installer_.operations && !StopRequested())
        DispatchAction(installer_, *installer_.operations, *this);
    Finish();
    if (action_ == kActionRemoveInstallation && arguments_.cleanupListener)
        arguments_.cleanupListener->OnCleanupDone(removalResult);
    installer_.Unregister(this);
}

void InstallerWorkerThread::Finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}
