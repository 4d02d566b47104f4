// The install location page (local installations): the folder to install
// into, created on request, and the package folder name; Next runs the same
// check task as a remote installation, for the local case, and the page
// moves on by itself when it succeeds.
#pragma once

#include "engine/CheckListener.h"
#include "wizard/WizardPage.h"

class WorkerEvent;
class wxTextCtrl;
class wxStaticText;

class WizardPage_Install_Loc : public WizardPage, public CCheckListener {
public:
    static constexpr int kLocationId = 10000;
    static constexpr int kFolderId = 10003;
    static constexpr int kChooseFolderId = 10004;
    static constexpr int kFolderNameId = 10013;

    explicit WizardPage_Install_Loc(MyWizard& wizard);

    // The check task's reports (worker thread): posted to the page.
    void OnCheckProgress(int) override {}
    void OnCheckDone(bool webFolderFound) override;
    void OnCheckFailed(const std::string& message) override;
    void OnUtilitiesUploaded() override {}

private:
    void Reset();
    void OnShown(wxWizardEvent& event);
    void OnLeaving(wxWizardEvent& event);
    // Whether the folder exists now, made with the user's agreement.
    bool FolderReady(const std::string& folder);
    void OnFieldsChanged();
    void OnWorkerReport(WorkerEvent& event);

    wxTextCtrl* folder_;
    wxTextCtrl* folderName_;
    wxTextCtrl* location_;
    bool checkStarted_ = false;
};
