// The order of an installation's actions: which action follows a task-done
// report, and what a worker's message leads to. The wizard's actions page and
// the command-line installer drive this one class, each through its own host.
#pragma once

#include <array>
#include <string>

// A worker's OnMessage report.
struct ActionMessage {
    int kind = 0;
    std::string text;
    bool offerLog = false;
    bool offerRetry = false;
};

enum class WizardButton { Cancel, Back, Next };

// The installer context's five step markers.
using StepMarks = std::array<bool, 5>;

// Everything the sequence does goes through its host. All calls come on the
// thread that delivers the workers' reports.
class ActionSequenceHost {
public:
    virtual ~ActionSequenceHost() = default;

    // Starts a worker for the action code.
    virtual void StartAction(int action) = 0;
    // Lets the running worker go on from a pause and asks it to stop.
    virtual void ResumeAndStopWorker() = 0;

    // Questions and messages, titled with the setup title. Texts are translated.
    virtual bool AskYesNo(const std::string& question) = 0;  // true for Yes
    virtual void ShowWarning(const std::string& text) = 0;
    // The error dialog, which also hands the answer to a waiting worker.
    // Returns whether the user chose Retry.
    virtual bool ShowErrorDialog(const ActionMessage& message) = 0;
    virtual void Log(const std::string& text) = 0;

    // Empties the page's texts and starts the Loader attempt count again.
    virtual void ClearTexts() = 0;
    // Shows `task` and hides the step, speed, times, progress texts and bars.
    virtual void ShowOnlyTask(const std::string& task) = 0;
    virtual void ResetProgressBars() = 0;
    virtual void EnableButton(WizardButton button, bool enabled) = 0;
    // Moves the wizard on to the completion page.
    virtual void AdvanceWizard() = 0;

    virtual bool IsRemote() const = 0;
    virtual int MaxConnections() const = 0;
    virtual void SetMaxConnections(int count) = 0;
    virtual StepMarks StepDone() const = 0;
    virtual void SetStepDone(const StepMarks& marks) = 0;
    // testsDone entry 4: the server-to-server Loader transfer failed and the
    // Loader installation is to run again by the other route.
    virtual bool OtherLoaderRouteDue() const = 0;
    virtual void ClearOtherLoaderRouteDue() = 0;
    virtual void SetInstallIncomplete() = 0;
};

class ActionSequence {
public:
    explicit ActionSequence(ActionSequenceHost& host) : host_(host) {}

    // The page is shown: starts the package transfer or local installation.
    // The host must already receive the workers' reports.
    void Start();
    void OnTaskDone(int code);
    void OnMessage(const ActionMessage& message);

private:
    void RetryOrTidy(const std::string& question, int action);
    void RetryOrGiveUp(const std::string& question);
    void OnConnectionError(const std::string& text);
    void OnServerError(const ActionMessage& message);
    void Tidy();

    ActionSequenceHost& host_;
};
