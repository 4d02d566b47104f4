// The configuration tool: a modal window that lists the package's
// configuration files, reads them from the installed application (action 8),
// lets the user edit each one (CEditor), writes them back (action 9) and
// opens the application's configuration page in the browser. Each row shows
// whether its file is as shipped ("unconfigured"), configured, or edited and
// not saved. The actions run on the installer's worker; their reports come
// back as posted events, so every reaction runs on the GUI thread. When the
// window closes, not cancelled, with every file configured, the installation
// is marked configured in the saved settings.
#pragma once

#include "engine/SettingsStore.h"
#include "platform/SettingsBackend.h"
#include "wizard/PostedProgress.h"

#include <wx/dialog.h>
#include <wx/utils.h>

#include <optional>
#include <string>
#include <vector>

class Installer;
class WorkerEvent;
class archive;
class wxButton;
class wxListCtrl;
class wxSizer;

class CConfigurator : public wxDialog {
public:
    enum ControlId : int {
        kIdDialog = 10065,
        kIdTopPanel = 10073,
        kIdList = 10066,
        kIdHelp = 10012,
        kIdSave = 10001,
        kIdLaunch = 10067,
        kIdClose = 10002,
        kIdLogin = 10022,
        kIdEditor = 10069,
    };
    enum Column : int { kColumnItem = 0, kColumnState = 1 };

    // Builds the window and starts reading the files; show it modally next.
    CConfigurator(wxWindow* parent, Installer& installer);
    ~CConfigurator() override;

private:
    void BuildControls();
    void AddHeader(wxSizer* column);
    void AddList(wxSizer* column);
    // Where the installation lives: the FTP user and address, or the local folder.
    void AddTarget(wxSizer* column);
    void AddButtons(wxSizer* column);
    // The list and Close follow `interactive`; Save and Launch only when they can do something.
    void SetInteractive(bool interactive);
    bool CanLaunch() const;
    // Shows `state` in every row and runs `action` (8 reads, 9 saves the values).
    void RunAction(int action, const std::string& state);
    void StartWorker();
    void ShowStates();
    void FitColumns();

    void OnTaskDone(WorkerEvent& event);
    void OnMessage(WorkerEvent& event);
    // The FTP password typed in again; nothing when the user cancelled.
    std::optional<std::string> AskFtpPassword();
    void OnEdit(long row);
    void OnSave();
    void OnLaunch();
    void OpenApplication();
    void OnClose();
    // Ends the modal run; not cancelled and with every file configured, the
    // installation is marked configured first.
    void EndWith(int code);

    Installer& installer_;
    archive& catalogue_;
    platform::SettingsBackend backend_;
    SettingsStore store_;
    // The workers' reports queue here rather than on the window, so that the
    // reports of a failed action that were answered can be dropped.
    wxEvtHandler reports_;
    PostedProgress progress_{reports_};

    std::vector<std::string> values_;  // the texts being edited, one per file
    bool unsaved_ = false;
    bool closeAfterSave_ = false;
    bool launchAfterSave_ = false;
    int action_ = 0;           // the action that runs or ran last
    bool answering_ = false;   // the user is being asked about a failed action
    std::optional<wxBusyCursor> busy_;

    wxListCtrl* list_ = nullptr;
    wxButton* save_ = nullptr;
    wxButton* launch_ = nullptr;
    wxButton* close_ = nullptr;
};

// Shows the configuration tool for the installation the installer is set up
// for (its target, FTP login and package folder), modally over `parent`.
// Returns wxID_OK, or wxID_CANCEL when the user gave up after a failure.
int RunConfigurator(wxWindow* parent, Installer& installer);
