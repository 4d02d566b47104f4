// The actions page: shows the installation as the engine's action sequence
// carries it out (task, step, speed, times and two progress bars) and gives
// the sequence its questions, messages and the move to the completion page.
// The workers' reports arrive as posted events; the page holds no rule of
// the sequence itself.
#pragma once

#include "engine/InstallerSequenceHost.h"
#include "engine/ProgressText.h"
#include "wizard/PostedProgress.h"
#include "wizard/WizardPage.h"

class WorkerEvent;
class wxGauge;
class wxStaticText;

class WizardPage_Actions : public WizardPage, public InstallerSequenceHost {
public:
    static constexpr int kCurrentBarId = 10051;
    static constexpr int kOverallBarId = 10037;

    explicit WizardPage_Actions(MyWizard& wizard);

    // What the page shows, for tests: task, step label and step.
    std::string TaskText() const;

    // The sequence's host.
    bool AskYesNo(const std::string& question) override;
    void ShowWarning(const std::string& text) override;
    bool ShowErrorDialog(const ActionMessage& message) override;
    void Log(const std::string& text) override;
    void ClearTexts() override;
    void ShowOnlyTask(const std::string& task) override;
    void ResetProgressBars() override;
    void EnableButton(WizardButton button, bool enabled) override;
    void AdvanceWizard() override;
    void SetInstallIncomplete() override;

private:
    void OnShown(wxWizardEvent& event);
    void OnLeaving(wxWizardEvent& event);
    void OnWorkerReport(WorkerEvent& event);
    void ShowStep(int code);
    void ShowProgress(const TransferProgress& report);
    void SetVisible(std::initializer_list<wxWindow*> controls, bool visible);

    PostedProgress reports_{*this};
    ActionSequence sequence_{*this};
    ProgressMemory memory_;
    int loaderAttempt_ = 0;

    wxStaticText* task_;
    wxStaticText* stepLabel_;
    wxStaticText* step_;
    wxStaticText* speedLabel_;
    wxStaticText* speed_;
    wxStaticText* elapsedLabel_;
    wxStaticText* elapsed_;
    wxStaticText* remainingLabel_;
    wxStaticText* remaining_;
    wxStaticText* currentLabel_;
    wxStaticText* currentText_;
    wxGauge* currentBar_;
    wxStaticText* overallLabel_;
    wxStaticText* overallText_;
    wxGauge* overallBar_;
};
