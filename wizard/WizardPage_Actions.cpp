/*
 * Builds the actions page's labels and two gauges, starts the engine's action sequence when the
 * page is reached going forward, and turns each posted worker report into screen updates or
 * sequence calls. Step reports reset the progress memory and apply a StepPresentation, and
 * transfer reports pass through ComputeProgressDisplay. Both use the returned memory as the start
 * of the next calculation. Fields left empty in either result keep what is already shown. The host
 * methods at the end let the sequence ask questions, show errors, change texts, buttons and bars,
 * and move the wizard on.
 */
#include "wizard/WizardPage_Actions.h"

#include "engine/Installer.h"
#include "engine/StepTexts.h"
#include "engine/Translate.h"
#include "report/ErrorMessage.h"
#include "wizard/MessageBox.h"
#include "wizard/MyWizard.h"
#include "wizard/WizardPanel.h"
#include "wizard/WorkerEvents.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Both gauges are created with this range, so any value set on them is read against 1000 steps:
// 250 fills a quarter of the bar.
constexpr int kBarRange = 1000;

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// An empty optional leaves the label as it is, so a presentation only has to carry the texts that
// change.
void ShowText(wxStaticText& control, const std::optional<std::string>& text) {
    if (text)
        control.SetLabel(wxString::FromUTF8(*text));
}

}  // namespace

WizardPage_Actions::WizardPage_Actions(MyWizard& wizard)
    : WizardPage(wizard, WizardPageId::Actions), InstallerSequenceHost(wizard.installer) {
    // The sizer lambdas below capture panel, so every control they create is a child of this
    // panel.
    auto* panel = new WizardPanel(this, wizard.catalogue);
    panel->Header().SetTexts(Tr("Installer Actions"), Tr("Please wait while the installer carries out tasks"));
    const int margin = panel->FromDIP(35);
    const int gap = panel->FromDIP(5);
    const auto text = [panel](const wxString& label, long style = 0) {
        return new wxStaticText(panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style);
    };

    // Two columns, label and value, with only the value column growing, so long values get the
    // spare width.
    auto* pairs = new wxFlexGridSizer(2, gap, panel->FromDIP(10));
    pairs->AddGrowableCol(1);
    // Values ellipsize in the middle, so a long file path keeps its start and its end visible.
    const auto pair = [&](wxStaticText*& label, const char* labelText, wxStaticText*& value, const wxString& start) {
        label = text(Translated(labelText));
        value = text(start, wxST_ELLIPSIZE_MIDDLE);
        pairs->Add(label);
        pairs->Add(value, wxSizerFlags().Expand());
    };
    wxStaticText* taskLabel = nullptr;
    // Task and file are always written before the page is seen.
    pair(taskLabel, "Task:", task_, "do not translate!");
    pair(stepLabel_, "File:", step_, "do not translate!");
    pair(speedLabel_, "Speed:", speed_, Translated("0 KB/s"));
    pair(elapsedLabel_, "Elapsed Time:", elapsed_, Translated("0s"));
    pair(remainingLabel_, "Remaining Time:", remaining_, Translated("0s"));

    // Builds a header row (label on the left, value right-aligned in the remaining width) above a
    // full-width gauge. The value does not resize itself, so changing its text does not shift the
    // layout.
    const auto bar = [&](wxStaticText*& label, const char* labelText, wxStaticText*& value, wxGauge*& gauge, int id) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        label = text(Translated(labelText));
        value = text(wxString(), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        row->Add(label);
        row->Add(value, wxSizerFlags(1));
        gauge = new wxGauge(panel, id, kBarRange, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
        column->Add(row, wxSizerFlags().Expand());
        column->Add(gauge, wxSizerFlags().Expand().Border(wxTOP, gap));
        return column;
    };
    wxBoxSizer& body = panel->Body();
    body.Add(pairs, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, margin));
    body.Add(bar(currentLabel_, "Current File:                    ", currentText_, currentBar_, kCurrentBarId),
             wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, margin));
    body.Add(bar(overallLabel_, "Overall Progress:                      ", overallText_, overallBar_, kOverallBarId),
             wxSizerFlags().Expand().Border(wxALL, margin));
    currentText_->SetLabel("filename");

    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WizardPage_Actions::OnShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WizardPage_Actions::OnLeaving, this);
    Bind(EVT_WORKER_REPORT, &WizardPage_Actions::OnWorkerReport, this);
}

// The result has two lines, the task and then the step label and step joined by a space: task
// "Copying", label "File:" and step "a.txt" give "Copying\nFile: a.txt".
std::string WizardPage_Actions::TaskText() const {
    return (task_->GetLabel() + "\n" + stepLabel_->GetLabel() + " " + step_->GetLabel()).utf8_string();
}

// Skipped so the wizard's own handling still runs. A zero direction means the page was reached by
// going back, and the sequence is not started again then.
void WizardPage_Actions::OnShown(wxWizardEvent& event) {
    event.Skip();
    if (!event.GetDirection())
        return;
    installer_.SetListener(&reports_);  // before the first worker reports
    sequence_.Start();
}

// Only leaving backwards stops the running task and puts back the default Next label. Leaving
// forwards leaves both as they are.
void WizardPage_Actions::OnLeaving(wxWizardEvent& event) {
    event.Skip();
    if (event.GetDirection())
        return;
    installer_.StopCurrent();
    wizard_.NextButton()->SetLabel(Translated("&Next >"));
}

// Report ids other than the four listed are ignored.
void WizardPage_Actions::OnWorkerReport(WorkerEvent& event) {
    switch (event.GetId()) {
    case kEventStep:
        ShowStep(event.code);
        break;
    case kEventTransferProgress:
        ShowProgress(event.transfer);
        break;
    case kEventTaskDone:
        sequence_.OnTaskDone(event.code);
        break;
    case kEventMessage:
        sequence_.OnMessage({event.code, event.text, event.offerLog, event.offerRetry});
        break;
    default:
        break;
    }
}

// The step code and the current time restart the progress memory, so later speed and time figures
// count from this step. loaderAttempt_ is passed to PresentStep and replaced by the value it
// returns, which carries that count from one step to the next until ClearTexts sets it to zero.
void WizardPage_Actions::ShowStep(int code) {
    memory_ = MemoryAtStep(code, ProgressClock::now());
    wizard_.currentStepCode = code;
    const StepPresentation step = PresentStep(code, loaderAttempt_);
    loaderAttempt_ = step.loaderAttempt;
    ShowText(*task_, step.task);
    ShowText(*stepLabel_, step.stepLabel);
    ShowText(*step_, step.step);
    ShowText(*speed_, step.speed);
    ShowText(*elapsed_, step.elapsed);
    ShowText(*remaining_, step.remaining);
    ShowText(*currentText_, step.currentText);
    ShowText(*overallText_, step.overallText);
    ShowText(*currentLabel_, step.currentLabel);
    ShowText(*overallLabel_, step.overallLabel);
    // Each visibility field is optional: an empty one keeps the controls' current visibility, and
    // a filled one shows or hides the whole group.
    if (step.showProgressTexts)
        SetVisible({currentText_, overallText_}, *step.showProgressTexts);
    if (step.showSpeedAndTimes)
        SetVisible({speedLabel_, speed_, elapsedLabel_, elapsed_, remainingLabel_, remaining_},
                   *step.showSpeedAndTimes);
    if (step.showFileProgress)
        SetVisible({currentLabel_, currentText_, currentBar_}, *step.showFileProgress);
    if (step.showOverallProgress)
        SetVisible({overallLabel_, overallText_, overallBar_}, *step.showOverallProgress);
    // A step can enable Cancel here but never disables it.
    if (step.enableCancel)
        wizard_.CancelButton()->Enable();
    // Shown and hidden controls change the sizer's needs, so the page is laid out again after
    // every step.
    Layout();
}

// The returned memory replaces the old one, so the next report is measured against this one. Bars
// are set only when the display carries a value for them.
void WizardPage_Actions::ShowProgress(const TransferProgress& report) {
    const ProgressDisplay display = ComputeProgressDisplay(report, memory_, ProgressClock::now());
    memory_ = display.memory;
    ShowText(*step_, display.fileLine);
    ShowText(*stepLabel_, display.fileLabel);
    ShowText(*speed_, display.speed);
    ShowText(*elapsed_, display.elapsed);
    ShowText(*remaining_, display.remaining);
    ShowText(*currentText_, display.currentText);
    ShowText(*overallText_, display.overallText);
    if (display.currentBar)
        currentBar_->SetValue(*display.currentBar);
    if (display.overallBar)
        overallBar_->SetValue(*display.overallBar);
    // A speed computed from the report is passed back to the installer.
    if (display.workerSpeed)
        installer_.SetSpeed(*display.workerSpeed);
}

void WizardPage_Actions::SetVisible(std::initializer_list<wxWindow*> controls, bool visible) {
    for (wxWindow* control : controls)
        control->Show(visible);
}

bool WizardPage_Actions::AskYesNo(const std::string& question) {
    return ::AskYesNo(this, installer_.SetupTitle(), question);
}

void WizardPage_Actions::ShowWarning(const std::string& text) { ::ShowWarning(this, installer_.SetupTitle(), text); }

// Returns true only when the message offered a retry and the dialog was not cancelled. A message
// without a retry offer always yields false.
bool WizardPage_Actions::ShowErrorDialog(const ActionMessage& message) {
    const bool cancelled = ShowErrorMessage(this, installer_, message);
    return message.offerRetry && !cancelled;
}

void WizardPage_Actions::Log(const std::string& text) { installer_.Log(text); }

// Resets the loader attempt count along with the texts. The static labels such as "File:" keep
// their text.
void WizardPage_Actions::ClearTexts() {
    loaderAttempt_ = 0;
    for (wxStaticText* text : {task_, step_, speed_, elapsed_, remaining_, currentText_, overallText_})
        text->SetLabel(wxString());
}

// The task's own label is not kept as a member, so it stays visible while every other row, bar and
// value is hidden.
void WizardPage_Actions::ShowOnlyTask(const std::string& task) {
    task_->SetLabel(wxString::FromUTF8(task));
    step_->SetLabel(wxString());
    SetVisible({stepLabel_, step_, speedLabel_, speed_, elapsedLabel_, elapsed_, remainingLabel_, remaining_,
                currentLabel_, currentText_, currentBar_, overallLabel_, overallText_, overallBar_},
               false);
    Layout();
}

void WizardPage_Actions::ResetProgressBars() {
    currentBar_->SetValue(0);
    overallBar_->SetValue(0);
}

// Maps the sequence's button names onto the wizard's three buttons.
void WizardPage_Actions::EnableButton(WizardButton button, bool enabled) {
    switch (button) {
    case WizardButton::Cancel:
        wizard_.CancelButton()->Enable(enabled);
        break;
    case WizardButton::Back:
        wizard_.BackButton()->Enable(enabled);
        break;
    case WizardButton::Next:
        wizard_.NextButton()->Enable(enabled);
        break;
    }
}

void WizardPage_Actions::AdvanceWizard() { wizard_.Advance(); }

void WizardPage_Actions::SetInstallIncomplete() { wizard_.installIncomplete = true; }
