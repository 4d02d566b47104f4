#include "app/ks-install/TerminalHost.h"

#include "app/ks-install/ErrorReport.h"
#include "engine/Installer.h"
#include "engine/Translate.h"

bool TerminalHost::AskYesNo(const std::string& question) {
    const bool answer = policy_.Answer();
    view_.Question(question, answer);
    return answer;
}

void TerminalHost::ShowWarning(const std::string& text) { view_.Message(text); }

// The error dialog hands its answer to a worker waiting for it.
bool TerminalHost::ShowErrorDialog(const ActionMessage& message) {
    ShowFailure(installer_, view_, message.text, message.offerLog, sendReportUnasked_);
    if (!message.offerRetry)
        return false;
    const bool retry = policy_.Answer();
    view_.Question(Tr("Retry?"), retry);
    installer_.SetAnswer(retry ? kAnswerRetry : kAnswerCancel);
    return retry;
}

// The sequence logs only what the user should see as well (the halving of
// the FTP connections).
void TerminalHost::Log(const std::string& text) {
    installer_.Log(text);
    view_.Message(text.ends_with('\n') ? text.substr(0, text.size() - 1) : text);
}

void TerminalHost::ShowOnlyTask(const std::string& task) { view_.Task(task); }

void TerminalHost::ResetProgressBars() { view_.EndProgress(); }
