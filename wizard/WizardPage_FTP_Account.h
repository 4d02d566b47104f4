// The FTP account page (remote installations): server, login and the folder
// the package goes into. Next runs the pre-install check on a worker; the
// page moves on by itself when it succeeds, or when the web folder search
// still runs one timer period after the utility files reached the server.
#pragma once

#include "engine/CheckListener.h"
#include "engine/InstallSettings.h"
#include "wizard/WizardPage.h"

#include <wx/timer.h>

#include <atomic>
#include <memory>

class WorkerEvent;
class wxBusyCursor;
class wxButton;
class wxStaticText;
class wxTextCtrl;

class WizardPage_FTP_Account : public WizardPage, public CCheckListener {
public:
    static constexpr int kHostId = 10000;
    static constexpr int kLocationId = 10001;
    static constexpr int kUserId = 10002;
    static constexpr int kPasswordId = 10003;
    static constexpr int kFolderId = 10004;
    static constexpr int kBrowseId = 10083;
    static constexpr int kAdvancedId = 10057;
    static constexpr int kCheckTimerId = 1;

    explicit WizardPage_FTP_Account(MyWizard& wizard);

    // What the status line says, for tests.
    std::string StatusText() const;
    // The web folder search's time-out, as its timer ticks; public so a test
    // can tick it without waiting for the clock.
    void OnCheckTimer();

    // The check task's reports (worker thread): posted to the page.
    void OnCheckProgress(int step) override;
    void OnCheckDone(bool webFolderFound) override;
    void OnCheckFailed(const std::string& message) override;
    void OnUtilitiesUploaded() override;

private:
    void Reset();
    void OnShown(wxWizardEvent& event);
    void OnLeaving(wxWizardEvent& event);
    void OnAdvanced();
    void OnBrowse();
    // Shows the warning when the account lacks a user or a host.
    bool AccountComplete(const std::string& host, const std::string& user);
    void ShowLocation();
    void SetFieldsEditable(bool hostUserFolder, bool password);
    void EnableButtons();
    void StartCheck();
    void OnWorkerReport(WorkerEvent& event);
    void OnCheckSucceeded(bool webFolderFound);

    wxTextCtrl* host_;
    wxTextCtrl* user_;
    wxTextCtrl* password_;
    wxTextCtrl* folder_;
    wxTextCtrl* location_;
    wxButton* browse_;
    wxButton* advanced_;
    wxStaticText* status_;
    wxTimer checkTimer_;
    std::unique_ptr<wxBusyCursor> busy_;

    InstallSettings shownSettings_;
    bool checkStarted_ = false;
    // Read by the worker's reports as well.
    std::atomic<bool> timedOut_ = false;
    std::atomic<bool> doneReceived_ = false;
};
