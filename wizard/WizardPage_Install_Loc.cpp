/*
 * Builds the local install location page and drives the pre-install check from it. The folder
 * field, its chooser button and the optional folder name field keep the read-only package location
 * in step. Going forward stores both, checks the name, then checks that the folder is absolute and
 * exists or may be created. It then vetoes the change and starts kActionPreInstallCheck with the
 * page as check listener. The check's reports become queued WorkerEvents handled in OnWorkerReport
 * on the GUI thread. While checkStarted_ is set, OnLeaving lets the page go without checking
 * again, which is how a successful check advances it.
 */
#include "wizard/WizardPage_Install_Loc.h"

#include "engine/FolderLevels.h"
#include "engine/Installer.h"
#include "engine/InstallerWorkerThread.h"
#include "engine/ProgressSink.h"
#include "engine/Translate.h"
#include "package/EntryNames.h"
#include "wizard/FieldRules.h"
#include "wizard/MessageBox.h"
#include "wizard/MyWizard.h"
#include "wizard/WizardPanel.h"
#include "wizard/WorkerEvents.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace {

// The check task's end.
constexpr int kCheckDoneCode = 8;

// Translates through Tr and converts the UTF-8 result for wx controls.
wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// The field's text as UTF-8, the form the installer and path helpers here take.
std::string Utf8(const wxTextCtrl& field) { return field.GetValue().utf8_string(); }

}  // namespace

// The name row is hidden rather than removed when renaming is not allowed. OnLeaving still reads
// folderName_, which then keeps the value loaded on arrival.
WizardPage_Install_Loc::WizardPage_Install_Loc(MyWizard& wizard) : WizardPage(wizard, WizardPageId::InstallLoc) {
    auto* panel = new WizardPanel(this, wizard.catalogue);
    panel->Header().SetTexts(Tr("Specify Install Location"), Tr("Where should the files be installed?"));
    const int margin = panel->FromDIP(35);
    const int gap = panel->FromDIP(5);

    folder_ = new wxTextCtrl(panel, kFolderId, wxString());
    auto* choose = new wxButton(panel, kChooseFolderId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    folderName_ = new wxTextCtrl(panel, kFolderNameId, wxString::FromUTF8(wizard.installer.packageFolderName));
    location_ = new wxTextCtrl(panel, kLocationId, wxString());
    // Read-only because its value is always derived from the two fields above.
    SetEditable(*location_, false);

    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(panel, wxID_ANY, Translated("Package Install Folder:")), wxSizerFlags().CenterVertical());
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(folder_, wxSizerFlags(1).CenterVertical());
    folderRow->Add(choose, wxSizerFlags().Border(wxLEFT, gap));
    grid->Add(folderRow, wxSizerFlags().Expand());
    auto* nameLabel = new wxStaticText(panel, wxID_ANY, Translated("Package Folder Name:"));
    grid->Add(nameLabel, wxSizerFlags().CenterVertical());
    grid->Add(folderName_, wxSizerFlags().Expand());
    grid->Add(new wxStaticText(panel, wxID_ANY, Translated("Location of Package Files:")),
              wxSizerFlags().CenterVertical());
    grid->Add(location_, wxSizerFlags().Expand());
    panel->Body().Add(grid, wxSizerFlags().Expand().Border(wxALL, margin));
    if (!wizard.catalogue.allowFolderRename) {
        nameLabel->Hide();
        folderName_->Hide();
    }

    folder_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFieldsChanged(); });
    folderName_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFieldsChanged(); });
    // The chooser opens at the current folder. SetValue, unlike ChangeValue, sends wxEVT_TEXT, so
    // a chosen path also updates the location and the Next button.
    choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxDirDialog chooser(this, wxDirSelectorPromptStr, folder_->GetValue(), wxDD_DEFAULT_STYLE);
        if (chooser.ShowModal() == wxID_OK)
            folder_->SetValue(chooser.GetPath());
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WizardPage_Install_Loc::OnShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WizardPage_Install_Loc::OnLeaving, this);
    Bind(EVT_WORKER_REPORT, &WizardPage_Install_Loc::OnWorkerReport, this);
}

// Runs for the check task. wxQueueEvent hands a done event to the page's queue so it is handled in
// OnWorkerReport; the web folder flag is not used for a local install.
void WizardPage_Install_Loc::OnCheckDone(bool) { wxQueueEvent(this, new WorkerEvent(kEventTaskDone, kCheckDoneCode)); }

// Copies the failure text into a message event for OnWorkerReport.
void WizardPage_Install_Loc::OnCheckFailed(const std::string& message) {
    auto* failed = new WorkerEvent(kEventMessage, 0);
    failed->text = message;
    wxQueueEvent(this, failed);
}

// Unlocks the page and clears checkStarted_, so the next Next runs the check again. The folder is
// editable only for a fresh install.
void WizardPage_Install_Loc::Reset() {
    const Installer& installer = wizard_.installer;
    SetEditable(*folder_, installer.Mode() == InstallMode::FreshInstall);
    checkStarted_ = false;
    folder_->ChangeValue(wxString::FromUTF8(installer.localDir));
    wizard_.BackButton()->Enable();
    wizard_.CancelButton()->Enable();
    // ChangeValue above sends no text event, so Next is set here from the same stored folder.
    wizard_.NextButton()->Enable(!installer.localDir.empty());
}

void WizardPage_Install_Loc::OnShown(wxWizardEvent& event) {
    event.Skip();
    Reset();
    folderName_->ChangeValue(wxString::FromUTF8(wizard_.installer.packageFolderName));
    // Recomputed here because ChangeValue does not trigger OnFieldsChanged.
    location_->ChangeValue(wxString::FromUTF8(LocalPackageLocation(Utf8(*folder_), Utf8(*folderName_))));
}

void WizardPage_Install_Loc::OnFieldsChanged() {
    location_->ChangeValue(wxString::FromUTF8(LocalPackageLocation(Utf8(*folder_), Utf8(*folderName_))));
    // Next needs a folder that is not blank after trimming, so a field holding only spaces keeps
    // it disabled.
    wizard_.NextButton()->Enable(!Trimmed(Utf8(*folder_)).empty());
}

void WizardPage_Install_Loc::OnLeaving(wxWizardEvent& event) {
    // Handled here, not skipped: the toolkit heeds a veto only from a
    // handler that took the event.
    Installer& installer = wizard_.installer;
    // The folder is stored in both directions; the name is validated only when going forward.
    const std::string folder = StoredLocalFolder(Utf8(*folder_));
    const std::string name = Trimmed(Utf8(*folderName_));
    installer.localDir = folder;
    const bool forward = event.GetDirection();
    if (forward && !ValidPackageFolderName(name)) {
        ShowWarning(this, installer.SetupTitle(),
                    Tr("Please enter a valid name for the package folder.\n") +
                        Tr("The name can be empty or short string like 'my_folder'."));
        event.Veto();
        return;
    }
    installer.SetPackageFolderName(name);
    if (!forward)
        return;
    // A continued installation without a work folder name gets a new one before the check.
    if (installer.Mode() == InstallMode::Continue && installer.workDirName.empty())
        installer.NewWorkFolderName();
    // Set after a check was started; the check's own Advance passes through here without a second
    // check.
    if (checkStarted_)
        return;
    // A relative path is refused before anything is created on disk.
    if (!wxFileName(wxString::FromUTF8(folder)).IsAbsolute()) {
        ShowWarning(this, installer.SetupTitle(), Tr("Please enter an absolute path."));
        event.Veto();
        return;
    }
    if (!FolderReady(folder)) {
        event.Veto();
        return;
    }
    // Everything is locked before the action starts, so the user cannot leave or start a second
    // check while one runs.
    checkStarted_ = true;
    wizard_.NextButton()->Disable();
    wizard_.BackButton()->Disable();
    wizard_.CancelButton()->Disable();
    ActionArguments arguments;
    arguments.checkListener = this;
    installer.StartAction(kActionPreInstallCheck, arguments);
    event.Veto();  // the page moves on when the check reports success
}

// The error_code form of is_directory reports failure as false instead of throwing. A missing
// path, a file or an unreadable path all lead to the offer to create it.
bool WizardPage_Install_Loc::FolderReady(const std::string& folder) {
    Installer& installer = wizard_.installer;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return true;
    if (!AskYesNo(this, installer.SetupTitle(),
                  WithValue(Tr("%s does not exist.\n"), folder) + Tr("Would you like to create this folder?")))
        return false;
    // On failure, the failing level and its error text go into both the log and the warning.
    FolderLevelFailure failure;
    if (CreateFolderLevels(folder, failure))
        return true;
    const std::string message = Tr("Unable to create folder:\n") + failure.level + "\n" + failure.error;
    installer.Log("MKDIR failed:\n" + message + "\n");
    ShowWarning(this, installer.SetupTitle(), message + "\n\n" + Tr("Please check settings then click Next to try again."));
    return false;
}

// Runs on the GUI thread for the events queued by the check callbacks.
void WizardPage_Install_Loc::OnWorkerReport(WorkerEvent& event) {
    if (wizard_.GetCurrentPage() != this)
        return;  // a late report of a task this page no longer waits for
    if (event.GetId() == kEventMessage) {
        ShowWarning(this, wizard_.installer.SetupTitle(),
                    event.text + "\n\n" + Tr("Please check settings then click Next to try again."));
        // After a failure, Reset unlocks the page and clears checkStarted_, so the user can edit
        // and retry.
        Reset();
    } else if (event.GetId() == kEventTaskDone && event.code == kCheckDoneCode) {
        wizard_.NextButton()->Enable();
        wizard_.BackButton()->Enable();
        wizard_.Advance();
    }
}
