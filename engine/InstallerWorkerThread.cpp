#include "engine/InstallerWorkerThread.h"

#include "engine/CleanupListener.h"
#include "engine/Installer.h"

InstallerWorkerThread::InstallerWorkerThread(Installer& installer, int action, ActionArguments arguments)
    : installer_(installer), action_(action), arguments_(std::move(arguments)) {}

bool InstallerWorkerThread::Checkpoint() {
    if (stopRequested_.load())
        return false;
    if (pauseRequested_.load()) {
        ack_.release();
        gate_.acquire();
        gate_.release();
    }
    return !stopRequested_.load();
}

int InstallerWorkerThread::WaitForAnswer() {
    answerReady_.acquire();
    return answer_.load();
}

void InstallerWorkerThread::Pause() {
    if (PoolControl* pool = pool_.load()) {
        pool->Pause();
        return;
    }
    if (finished_.load())
        return;
    gate_.acquire();
    pauseRequested_.store(true);
    // Returns once the worker stands at a checkpoint, or has ended.
    ack_.acquire();
}

void InstallerWorkerThread::Resume() {
    if (PoolControl* pool = pool_.load()) {
        pool->Resume();
        return;
    }
    if (pauseRequested_.exchange(false))
        gate_.release();
}

void InstallerWorkerThread::Stop() {
    stopRequested_.store(true);
    if (PoolControl* pool = pool_.load())
        pool->Abort();
}

void InstallerWorkerThread::SetAnswer(int answer) {
    answer_.store(answer);
    answerReady_.release();
}

void InstallerWorkerThread::SetSpeed(int kilobytesPerSecond) {
    if (PoolControl* pool = pool_.load())
        pool->SetSpeed(kilobytesPerSecond);
}

void InstallerWorkerThread::Run() {
    if (installer_.operations)
        DispatchAction(installer_, *installer_.operations, *this);
    Finish();
    if (action_ == kActionRemoveInstallation && arguments_.cleanupListener)
        arguments_.cleanupListener->OnCleanupDone(removalResult);
    installer_.Unregister(this);
}

void InstallerWorkerThread::Finish() {
    finished_.store(true);
    // A page may be waiting for the acknowledgement of a pause that no
    // checkpoint will give any more.
    ack_.release();
}
