/*
 * Drives an installation as a chain of worker actions through host_. Start runs the upload or the
 * local install. From there each task-done code records its step marker and starts the next
 * action: loaders, then the post-install script, then tidying, then the next wizard page.
 * OnMessage turns failures into questions. Retrying reruns an action. Declining marks the
 * installation incomplete and then either tidies or, for the connection pool's errors, moves
 * straight to the next page.
 */
#include "engine/ActionSequence.h"

#include "engine/InstallerWorkerThread.h"
#include "engine/Translate.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

namespace TaskDone {
constexpr int PackageUploaded = 1;
constexpr int InstalledLocally = 2;
constexpr int RemovedRemote = 3;
constexpr int RemovedLocal = 4;
constexpr int LoadersInstalled = 5;
constexpr int Tidied = 6;
constexpr int PostInstallScriptRun = 11;
}  // namespace TaskDone

namespace MessageKind {
constexpr int UploadError = 0;
constexpr int LocalInstallError = 2;
constexpr int ServerError = 5;
constexpr int PoolConnectionError = 240;
constexpr int PoolPermissionError = 241;
}  // namespace MessageKind

constexpr std::size_t kPackageInstalled = 0;
constexpr std::size_t kProductVerified = 2;  // the Loaders are installed and work

std::string Lowered(std::string text) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Servers refuse a further login with 421 or a "too many" text.
bool IsConnectionLimit(const std::string& text) {
    // Lowering makes "Too Many" match in any case, while "421" matches anywhere in the text.
    return text.find("421") != std::string::npos || Lowered(text).find("too many") != std::string::npos;
}

std::string ConnectionDropLine(int from, int to) {
    char line[96];
    // For example, 8 and 4 give "Too many FTP connections (8)... dropping to 4 connections".
    // snprintf cuts anything longer than the buffer.
    std::snprintf(line, sizeof line, "Too many FTP connections (%i)... dropping to %i connections\n", from, to);
    return line;
}

}  // namespace

void ActionSequence::Start() {
    host_.ClearOtherLoaderRouteDue();
    host_.ClearTexts();
    // Next stays disabled until AdvanceWizard moves on after tidying.
    host_.EnableButton(WizardButton::Next, false);
    host_.StartAction(host_.IsRemote() ? kActionUploadPackage : kActionInstallLocally);
}

void ActionSequence::OnTaskDone(int code) {
    // The markers go back before the next worker starts, since it copies them.
    StepMarks marks = host_.StepDone();
    // Only codes 1, 2 and 5 set a marker; every other code writes the marks back unchanged.
    if (code == TaskDone::PackageUploaded || code == TaskDone::InstalledLocally)
        marks[kPackageInstalled] = true;
    if (code == TaskDone::LoadersInstalled)
        marks[kProductVerified] = true;
    host_.SetStepDone(marks);

    // Each finished action starts the next: install, then loaders, then script, then tidy, then
    // the next page.
    switch (code) {
        case TaskDone::PackageUploaded:
        case TaskDone::InstalledLocally:
            host_.StartAction(kActionInstallLoaders);
            break;
        case TaskDone::LoadersInstalled:
            host_.StartAction(kActionRunPostInstallScript);
            break;
        case TaskDone::PostInstallScriptRun:
            Tidy();
            break;
        case TaskDone::Tidied:
            host_.AdvanceWizard();
            break;
        case TaskDone::RemovedRemote:
        // A removal only gives Cancel back and starts nothing further.
        case TaskDone::RemovedLocal:
            host_.EnableButton(WizardButton::Cancel, true);
            break;
        default:
            break;
    }
    // The progress bars are reset after every code, including ignored ones.
    host_.ResetProgressBars();
}

void ActionSequence::OnMessage(const ActionMessage& message) {
    switch (message.kind) {
        case MessageKind::UploadError:
            RetryOrTidy(Tr("Error uploading file to FTP server:\n") + message.text + "\n" + Tr("Retry?"),
                        kActionUploadPackage);
            break;
        case MessageKind::LocalInstallError:
            RetryOrTidy(message.text + "\n" + Tr("Retry?"), kActionInstallLocally);
            break;
        case MessageKind::ServerError:
            OnServerError(message);
            break;
        case MessageKind::PoolConnectionError:
            OnConnectionError(message.text);
            break;
        case MessageKind::PoolPermissionError:
            // The worker is resumed and stopped before the user is asked.
            host_.ResumeAndStopWorker();
            RetryOrGiveUp(Tr("An error was encountered while setting permissions on the FTP server.\n") +
                          Tr("The server returned the following response:\n\n") + message.text + "\n" + Tr("Retry?"));
            break;
        default:
            // Any other kind is only shown, and no action is started from here.
            host_.ShowWarning(message.text);
            break;
    }
}

void ActionSequence::RetryOrTidy(const std::string& question, int action) {
    if (host_.AskYesNo(question)) {
        // Yes reruns the same action that failed.
        host_.StartAction(action);
        return;
    }
    host_.SetInstallIncomplete();
    Tidy();
}

// The pool's own errors skip the tidy step.
void ActionSequence::RetryOrGiveUp(const std::string& question) {
    if (host_.AskYesNo(question)) {
        // The pool's errors retry from the upload.
        host_.StartAction(kActionUploadPackage);
        return;
    }
    host_.SetInstallIncomplete();
    host_.AdvanceWizard();
}

void ActionSequence::OnConnectionError(const std::string& text) {
    host_.ResumeAndStopWorker();
    const int connections = host_.MaxConnections();
    // For example, with 5 connections and a 421 reply the log shows 5 dropping to 2, and the
    // upload restarts with 2. At 1 connection the user is asked instead.
    if (connections >= 2 && IsConnectionLimit(text)) {
        // The server limits logins: retry at once with half as many.
        host_.Log(ConnectionDropLine(connections, connections / 2));
        host_.SetMaxConnections(connections / 2);
        host_.StartAction(kActionUploadPackage);
        return;
    }
    RetryOrGiveUp(text + "\n" + Tr("Retry?"));
}

void ActionSequence::OnServerError(const ActionMessage& message) {
    host_.EnableButton(WizardButton::Cancel, false);
    host_.EnableButton(WizardButton::Back, false);
    host_.EnableButton(WizardButton::Next, false);
    // All three buttons stay disabled while the dialog is open.
    const bool retryChosen = host_.ShowErrorDialog(message);
    // The user's choice counts only when the message offered a retry.
    if (message.offerRetry && retryChosen)
        return;  // the waiting worker goes on by itself
    // When another loader route is due, the loaders are installed again with Cancel and Back
    // enabled, instead of giving up.
    if (host_.OtherLoaderRouteDue()) {
        host_.EnableButton(WizardButton::Cancel, true);
        host_.EnableButton(WizardButton::Back, true);
        host_.StartAction(kActionInstallLoaders);
        return;
    }
    host_.SetInstallIncomplete();
    Tidy();
}

void ActionSequence::Tidy() {
    host_.ShowOnlyTask(Tr("Removing temporary files"));
    host_.StartAction(kActionTidy);
}
