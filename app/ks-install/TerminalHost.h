// The action sequence's host for a terminal: answers questions by the run's
// policy, prints what the page would show, and tells the run when the
// sequence has finished.
#pragma once

#include "app/ks-install/AnswerPolicy.h"
#include "app/ks-install/TerminalView.h"
#include "engine/InstallerSequenceHost.h"

class TerminalHost final : public InstallerSequenceHost {
public:
    // `sendReportUnasked`: without a terminal, error reports are sent.
    TerminalHost(Installer& installer, TerminalView& view, AnswerPolicy& policy, bool sendReportUnasked)
        : InstallerSequenceHost(installer), view_(view), policy_(policy), sendReportUnasked_(sendReportUnasked) {}

    bool AskYesNo(const std::string& question) override;
    void ShowWarning(const std::string& text) override;
    bool ShowErrorDialog(const ActionMessage& message) override;
    void Log(const std::string& text) override;
    void ClearTexts() override {}
    void ShowOnlyTask(const std::string& task) override;
    void ResetProgressBars() override;
    void EnableButton(WizardButton, bool) override {}
    void AdvanceWizard() override { finished_ = true; }
    void SetInstallIncomplete() override { incomplete_ = true; }

    // The sequence reached its end (the completion page).
    bool Finished() const { return finished_; }
    bool Incomplete() const { return incomplete_; }

private:
    TerminalView& view_;
    AnswerPolicy& policy_;
    const bool sendReportUnasked_;
    bool finished_ = false;
    bool incomplete_ = false;
};
