// The installer's main window: a modal wizard of ten pages that gathers the
// user's choices, runs the installation and ends with the completion page or
// with a cancelled, cleaned-up run. The page order is PageFlow's; this class
// holds the pages, the window's frame, help and the cancel confirmation.
#pragma once

#include "engine/CleanupListener.h"
#include "engine/InstallSettings.h"
#include "wizard/GuiPrompt.h"
#include "wizard/PageFlow.h"

#include <wx/wizard.h>

#include <array>
#include <memory>

class archive;
class Installer;
class WizardPage;
class WizardPage_Intro;
class WizardPage_Local_Remote;
class wxBusyCursor;
class wxStaticText;
class WorkerEvent;

class MyWizard : public wxWizard, public CleanupListener {
public:
    static constexpr int kWindowId = 10000;

    // `runConfigurator` is the caller's flag, set by the completion page when
    // the configuration tool is to follow.
    MyWizard(Installer& installer, archive& catalogue, bool& runConfigurator);
    ~MyWizard() override;

    // Runs the wizard modally from the introduction page; returns when it has
    // closed.
    void Run();

    // The page with this id; null for None (and for a page not built).
    WizardPage* Page(WizardPageId id) const;
    PageFlowFacts FlowFacts() const;

    wxButton* NextButton() const;
    wxButton* BackButton() const;
    wxButton* CancelButton() const;
    // Moves on as if the user had clicked Next (after a background check).
    void Advance();

    // May be called on any thread: posts the end of the clean-up.
    void OnCleanupDone(bool success) override;

    Installer& installer;
    archive& catalogue;
    bool& runConfigurator;
    bool previousSelected = false;
    InstallSettings previousSettings;
    bool webFolderFound = false;
    bool installIncomplete = false;
    int currentStepCode = -1;

private:
    void AddPage(std::unique_ptr<WizardPage> page);
    void ArrangeButtons();
    void PlaceBrand();
    void OnHelp(wxWizardEvent& event);
    void OnCancel(wxWizardEvent& event);
    void OnCleanupEnded(WorkerEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    std::array<WizardPage*, 11> pages_{};  // by WizardPageId; the window owns them
    wxStaticText* brand_ = nullptr;
    WizardPage_Intro* introPage_ = nullptr;
    WizardPage_Local_Remote* typePage_ = nullptr;
    bool cleanupRunning_ = false;
    std::unique_ptr<wxBusyCursor> busyCursor_;
    GuiPrompt prompt_{*this};
};
