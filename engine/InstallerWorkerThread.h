// One detached thread per action. Pages control the most recently started
// worker through the installer: pause (returns once the worker stands still
// at a checkpoint), resume, stop, and the hand-off of the user's answer.
#pragma once

#include <atomic>
#include <memory>
#include <semaphore>
#include <string>
#include <vector>

class Installer;
class CCheckListener;
class CleanupListener;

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

struct ActionArguments {
    CCheckListener* checkListener = nullptr;      // actions 2 and 6
    CleanupListener* cleanupListener = nullptr;  // action 3
    std::vector<std::string> configTexts;         // action 9
};

class InstallerWorkerThread : public std::enable_shared_from_this<InstallerWorkerThread> {
public:
    InstallerWorkerThread(Installer& installer, int action, ActionArguments arguments);

    int action() const { return action_; }
    const ActionArguments& arguments() const { return arguments_; }

    // Worker side. False when the thread was asked to stop; waits while a
    // pause is requested.
    bool Checkpoint();
    // Blocks until a page passes the user's answer (2 Cancel, 0 Retry).
    int WaitForAnswer();
    // While an upload pool runs, pause, resume, stop and speed go to it.
    void SetPool(PoolControl* pool) { pool_.store(pool); }

    // Page side.
    void Pause();
    void Resume();
    void Stop();
    void SetAnswer(int answer);
    void SetSpeed(int kilobytesPerSecond);

    bool removalResult = false;

private:
    friend class Installer;
    // Runs the action and takes the thread off the installer's list.
    void Run();
    // Lets a page that waits for a pause go on once the worker has ended.
    void Finish();

    Installer& installer_;
    const int action_;
    const ActionArguments arguments_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> pauseRequested_{false};
    std::atomic<bool> finished_{false};
    std::binary_semaphore gate_{1};
    std::binary_semaphore ack_{0};
    std::atomic<int> answer_{0};
    std::counting_semaphore<> answerReady_{0};
    std::atomic<PoolControl*> pool_{nullptr};
};
