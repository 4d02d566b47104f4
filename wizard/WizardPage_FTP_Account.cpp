/*
 * Collects the FTP account and install folder, keeps the read-only package location in step with
 * the folder field, and offers the advanced settings and the folder browser. Leaving forwards
 * stores the account, checks it, and, if the account has changed since the page was shown, clears
 * earlier results and allows a new pre-install check. The first forward leave vetoes the page
 * change and starts that check on the installer. The check's callbacks post WorkerEvents to the
 * page, and the page moves on by itself when the check reports success or a timer decides it has
 * waited long enough. checkStarted_, timedOut_ and doneReceived_ coordinate these paths.
 */
#include "wizard/WizardPage_FTP_Account.h"

#include "engine/CheckStepTexts.h"
#include "engine/Installer.h"
#include "engine/InstallerWorkerThread.h"
#include "engine/ProgressSink.h"
#include "engine/Translate.h"
#include "package/EntryNames.h"
#include "wizard/FieldRules.h"
#include "wizard/FtpBrowserDlg.h"
#include "wizard/FtpAdvancedDlg.h"
#include "wizard/MessageBox.h"
#include "wizard/MyWizard.h"
#include "wizard/WizardPanel.h"
#include "wizard/WorkerEvents.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// The check task's end, and the page's own note that the utility files are
// on the server.
constexpr int kCheckDoneCode = 8;
// kUtilitiesUploadedCode is posted by this page itself and is distinct from the check's done code.
// kCheckPeriodMs is the timer period in milliseconds.
constexpr int kUtilitiesUploadedCode = 80;
constexpr int kCheckPeriodMs = 5000;
// These two are indices into the installer's testsDone flags.
constexpr int kUtilitiesUploaded = 0;
constexpr int kHttpTested = 3;

constexpr const char* kExampleHost = "ftp.my-site.example";

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// Leading and trailing blanks are trimmed, so a field holding only spaces counts as empty.
std::string Typed(const wxTextCtrl& field) { return Trimmed(field.GetValue().utf8_string()); }

// The settings whose change makes the earlier check worthless.
bool SameAccount(const InstallSettings& a, const InstallSettings& b) {
    // Compares port, package folder, password, host, user and directory. A change in any one of
    // them invalidates the earlier check.
    return a.ftpPort == b.ftpPort && a.packageFolderName == b.packageFolderName && a.ftpPassword == b.ftpPassword &&
           a.ftpHost == b.ftpHost && a.ftpUser == b.ftpUser && a.ftpDir == b.ftpDir;
}

}  // namespace

WizardPage_FTP_Account::WizardPage_FTP_Account(MyWizard& wizard)
    : WizardPage(wizard, WizardPageId::FtpAccount), checkTimer_(this, kCheckTimerId) {
    auto* panel = new WizardPanel(this, wizard.catalogue);
    panel->Header().SetTexts(Tr("Remote Server Details"), Tr("Enter the details of your FTP account on the target server"));
    const int margin = panel->FromDIP(35);
    const int gap = panel->FromDIP(5);
    const auto label = [](wxWindow* parent, const char* text) {
        return new wxStaticText(parent, wxID_ANY, Translated(text));
    };

    auto* login = new wxStaticBoxSizer(wxVERTICAL, panel, Translated("FTP Login"));
    wxWindow* loginBox = login->GetStaticBox();
    host_ = new wxTextCtrl(loginBox, kHostId, wxString());
    user_ = new wxTextCtrl(loginBox, kUserId, wxString());
    password_ = new wxTextCtrl(loginBox, kPasswordId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    auto* loginGrid = new wxFlexGridSizer(2, gap, gap);
    loginGrid->AddGrowableCol(1);
    loginGrid->Add(label(loginBox, "FTP Server Address:"), wxSizerFlags().CenterVertical());
    loginGrid->Add(host_, wxSizerFlags().Expand());
    loginGrid->Add(label(loginBox, "Address Example:"), wxSizerFlags().CenterVertical());
    loginGrid->Add(new wxStaticText(loginBox, wxID_ANY, kExampleHost), wxSizerFlags().CenterVertical());
    loginGrid->Add(label(loginBox, "FTP Username:"), wxSizerFlags().CenterVertical());
    loginGrid->Add(user_, wxSizerFlags().Expand());
    loginGrid->Add(label(loginBox, "FTP Password:"), wxSizerFlags().CenterVertical());
    loginGrid->Add(password_, wxSizerFlags().Expand());
    login->Add(loginGrid, wxSizerFlags().Expand().Border(wxALL, gap));

    auto* path = new wxStaticBoxSizer(wxVERTICAL, panel, Translated("Package Installation Path on FTP Server"));
    wxWindow* pathBox = path->GetStaticBox();
    folder_ = new wxTextCtrl(pathBox, kFolderId, wxString());
    location_ = new wxTextCtrl(pathBox, kLocationId, wxString(), wxDefaultPosition, pathBox->FromDIP(wxSize(300, -1)));
    // The location is never typed. ShowLocation rewrites it from the folder field and the package
    // folder name.
    SetEditable(*location_, false);
    auto* pathGrid = new wxFlexGridSizer(2, gap, gap);
    pathGrid->AddGrowableCol(1);
    pathGrid->Add(label(pathBox, "Package Install Folder:"));
    pathGrid->Add(label(pathBox, "This folder on the FTP server will contain the package folder.\nAn example might be "
                                 "'public_html'."));
    pathGrid->AddSpacer(0);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(folder_, wxSizerFlags(1).CenterVertical());
    browse_ = new wxButton(pathBox, kBrowseId, Translated("Browse"));
    folderRow->Add(browse_, wxSizerFlags().Border(wxLEFT, gap));
    pathGrid->Add(folderRow, wxSizerFlags().Expand());
    pathGrid->Add(label(pathBox, "Location of Package Files:"), wxSizerFlags().CenterVertical().Right());
    pathGrid->Add(location_, wxSizerFlags().Expand());
    path->Add(pathGrid, wxSizerFlags().Expand().Border(wxALL, gap));

    advanced_ = new wxButton(panel, kAdvancedId, Translated("Advanced..."));
    status_ = new wxStaticText(panel, wxID_ANY, wxString());

    wxBoxSizer& body = panel->Body();
    const auto sides = wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, margin / 2);
    body.Add(login, sides);
    body.Add(path, sides);
    body.Add(advanced_, wxSizerFlags().Right().Border(wxLEFT | wxRIGHT | wxTOP, margin / 2));
    body.AddSpacer(gap);
    body.Add(status_, wxSizerFlags().Border(wxLEFT, margin));

    // Typing in the folder field updates the location. ChangeValue does not raise this event, so
    // code that fills the field that way calls ShowLocation itself.
    folder_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowLocation(); });
    advanced_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdvanced(); });
    browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnCheckTimer(); }, kCheckTimerId);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WizardPage_FTP_Account::OnShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WizardPage_FTP_Account::OnLeaving, this);
    Bind(EVT_WORKER_REPORT, &WizardPage_FTP_Account::OnWorkerReport, this);
}

std::string WizardPage_FTP_Account::StatusText() const { return status_->GetLabel().utf8_string(); }

// Each check callback only queues an event, and the page acts on it later in OnWorkerReport.
void WizardPage_FTP_Account::OnCheckProgress(int step) { wxQueueEvent(this, new WorkerEvent(kEventStep, step)); }

void WizardPage_FTP_Account::OnCheckDone(bool webFolderFound) {
    // After the timer has given up, a late completion is dropped.
    if (timedOut_)
        return;  // the page has moved on without it
    // Set before the event is queued, so a timer tick that comes before the event is handled still
    // sees that the check finished.
    doneReceived_ = true;
    auto* done = new WorkerEvent(kEventTaskDone, kCheckDoneCode);
    done->succeeded = webFolderFound;
    wxQueueEvent(this, done);
}

void WizardPage_FTP_Account::OnCheckFailed(const std::string& message) {
    auto* failed = new WorkerEvent(kEventMessage, 0);
    failed->text = message;
    wxQueueEvent(this, failed);
}

void WizardPage_FTP_Account::OnUtilitiesUploaded() {
    wxQueueEvent(this, new WorkerEvent(kEventTaskDone, kUtilitiesUploadedCode));
}

// Locking host, user and folder also disables Advanced and Browse, which would change the same
// account.
void WizardPage_FTP_Account::SetFieldsEditable(bool hostUserFolder, bool password) {
    for (wxTextCtrl* field : {host_, user_, folder_})
        SetEditable(*field, hostUserFolder);
    SetEditable(*password_, password);
    advanced_->Enable(hostUserFolder);
    browse_->Enable(hostUserFolder);
}

void WizardPage_FTP_Account::EnableButtons() {
    wizard_.NextButton()->Enable();
    wizard_.BackButton()->Enable();
    wizard_.CancelButton()->Enable();
}

// Returns the page to its idle state: it takes a fresh settings snapshot for change detection,
// clears the busy cursor and both check flags, forgets any web folder found, and enables all three
// buttons. checkStarted_ is not cleared here.
void WizardPage_FTP_Account::Reset() {
    const Installer& installer = wizard_.installer;
    shownSettings_ = installer.Settings();
    // An earlier installation keeps its place: only the password is asked.
    SetFieldsEditable(installer.Mode() == InstallMode::FreshInstall, true);
    busy_.reset();
    status_->SetLabel(Translated("Click Next to begin uploading, or Cancel to exit this program."));
    timedOut_ = false;
    doneReceived_ = false;
    wizard_.webFolderFound = false;
    EnableButtons();
}

void WizardPage_FTP_Account::OnShown(wxWizardEvent& event) {
    event.Skip();
    Reset();
    const Installer& installer = wizard_.installer;
    // ChangeValue fills the fields without text events, which is why ShowLocation is called at the
    // end.
    host_->ChangeValue(wxString::FromUTF8(installer.ftpHost));
    folder_->ChangeValue(wxString::FromUTF8(installer.ftpDir));
    user_->ChangeValue(wxString::FromUTF8(installer.ftpUser));
    password_->ChangeValue(wxString::FromUTF8(installer.ftpPassword));
    ShowLocation();
}

void WizardPage_FTP_Account::ShowLocation() {
    location_->ChangeValue(
        wxString::FromUTF8(FtpPackageLocation(folder_->GetValue().utf8_string(), wizard_.installer.packageFolderName)));
}

void WizardPage_FTP_Account::OnAdvanced() {
    Installer& installer = wizard_.installer;
    CFTPAdvancedDlg dialog(this, installer.maxConnections, installer.multiConnections, installer.packageFolderName,
                           installer.catalogue.allowFolderRename, installer.ftpPort, Translated("Advanced FTP Settings"),
                           FromDIP(wxSize(300, 300)));
    // Nothing is copied unless the dialog ends with OK. The folder name is applied only when the
    // package allows renaming.
    if (dialog.ShowModal() != wxID_OK)
        return;
    installer.multiConnections = dialog.multiConnections;
    installer.maxConnections = dialog.maxConnections;
    installer.ftpPort = dialog.port;
    if (dialog.allowRename)
        installer.SetPackageFolderName(dialog.folderName);
    // The package folder name is part of the location, so the location is shown again.
    ShowLocation();
}

bool WizardPage_FTP_Account::AccountComplete(const std::string& host, const std::string& user) {
    // The user is checked first, so with both fields empty the username message is shown. The
    // password is never checked. The result is true only when neither field is empty.
    const char* missing = user.empty()   ? "Please enter a username and password,\nthen try again."
                          : host.empty() ? "Please enter the address of an FTP server,\nthen try again."
                                         : nullptr;
    if (missing)
        ShowWarning(this, wizard_.installer.SetupTitle(), Tr(missing));
    return missing == nullptr;
}

void WizardPage_FTP_Account::OnBrowse() {
    const FtpBrowserAccount account{Typed(*host_), wizard_.installer.ftpPort, Typed(*user_), Typed(*password_)};
    if (!AccountComplete(account.host, account.user))
        return;
    // The browser starts at the root. It works from the typed fields, which OnBrowse does not
    // store in the installer.
    CFTPBrowserDlg browser(this, wizard_.installer, account, "/", Translated("Browse for FTP folder"), wxSize(400, 300));
    if (browser.ShowModal() != CFTPBrowserDlg::kEndOk)
        return;
    const std::string& path = browser.selectedPath;
    // One leading slash is dropped so the folder stays relative, and SetValue raises the text
    // event that updates the location.
    folder_->SetValue(wxString::FromUTF8(path.starts_with('/') ? path.substr(1) : path));
}

void WizardPage_FTP_Account::OnLeaving(wxWizardEvent& event) {
    // Handled here, not skipped: the toolkit heeds a veto only from a
    // handler that took the event.
    Installer& installer = wizard_.installer;
    // The account is stored whatever the direction. Configure-only runs and moves backwards then
    // leave with no checks.
    installer.SetFTPAccount(Typed(*host_), StoredFtpFolder(folder_->GetValue().utf8_string()), Typed(*user_),
                            Typed(*password_));
    if (installer.Mode() == InstallMode::Configure || !event.GetDirection())
        return;
    if (!AccountComplete(installer.ftpHost, installer.ftpUser))
        return event.Veto();
    // An absolute folder is refused because the path must be relative to the account's home
    // folder.
    if (FtpFolderIsAbsolute(installer.ftpDir)) {
        ShowWarning(this, installer.SetupTitle(),
                    Tr("Please enter the path of the install folder\nrelative to the ftp account's home folder,\nthen "
                       "click Next to continue."));
        return event.Veto();
    }
    const InstallSettings now = installer.Settings();
    if (!SameAccount(now, shownSettings_)) {
        shownSettings_ = now;
        // A changed account clears every step flag and the upload and HTTP test flags, takes a new
        // work folder name, and allows a new check.
        installer.stepDone = {};
        installer.testsDone[kUtilitiesUploaded] = false;
        installer.testsDone[kHttpTested] = false;
        installer.NewWorkFolderName();
        checkStarted_ = false;
        timedOut_ = false;
    }
    // Once a check has started, has timed out, or the utilities are known to be uploaded, the page
    // change goes through without a new check.
    if (checkStarted_ || timedOut_ || installer.testsDone[kUtilitiesUploaded])
        return;
    StartCheck();
    event.Veto();  // the page moves on when the check reports
}

// The busy cursor, the timer and the started flag are set up before the action begins. Buttons and
// fields stay locked until Reset, EnableButtons or a success enables them again.
void WizardPage_FTP_Account::StartCheck() {
    checkStarted_ = true;
    status_->SetLabel(Translated("Please wait: Checking network settings"));
    busy_ = std::make_unique<wxBusyCursor>();
    checkTimer_.Start(kCheckPeriodMs);
    ActionArguments arguments;
    arguments.checkListener = this;
    wizard_.installer.StartAction(kActionPreInstallCheck, arguments);
    wizard_.NextButton()->Disable();
    wizard_.BackButton()->Disable();
    wizard_.CancelButton()->Disable();
    SetFieldsEditable(false, false);
}

// The timer does nothing until the utilities are reported uploaded. The first tick after that
// stops it and marks the check as timed out. If the check's completion was already received, that
// completion drives the page. Otherwise the task is stopped and the wizard moves on without HTTP
// detection.
void WizardPage_FTP_Account::OnCheckTimer() {
    Installer& installer = wizard_.installer;
    if (!installer.testsDone[kUtilitiesUploaded])
        return;
    checkTimer_.Stop();
    timedOut_ = true;
    if (doneReceived_)
        return;
    installer.Log("HTTP settings detection timed out.\n");
    installer.StopCurrent();
    EnableButtons();
    busy_.reset();
    wizard_.Advance();
}

void WizardPage_FTP_Account::OnCheckSucceeded(bool webFolderFound) {
    Installer& installer = wizard_.installer;
    // The result is recorded for the wizard before it advances.
    wizard_.webFolderFound = webFolderFound;
    installer.Log(webFolderFound ? "HTTP settings detection callback - success.\n"
                                 : "HTTP settings detection callback - failed.\n");
    checkTimer_.Stop();
    busy_.reset();
    EnableButtons();
    // The notice appears only when a package folder already exists and the server cannot overwrite
    // files.
    if (installer.packageFolderExists && !installer.serverCaps.ftpCanOverwrite)
        ShowInformation(this, installer.SetupTitle(),
                        Tr("A previous installation of this product has been detected,\n\nDuplicate files or "
                           "directories will be deleted during the\ninstallation procedure."));
    wizard_.Advance();
}

void WizardPage_FTP_Account::OnWorkerReport(WorkerEvent& event) {
    // Reports are acted on only while this page is the current one.
    if (wizard_.GetCurrentPage() != this)
        return;  // a late report of a task this page no longer waits for
    Installer& installer = wizard_.installer;
    switch (event.GetId()) {
    case kEventStep:
        status_->SetLabel(wxString::FromUTF8(CheckStatusText(event.code)));
        break;
    case kEventMessage:
        // Once the timer has given up, failure messages are ignored.
        if (timedOut_)
            break;
        ShowWarning(this, installer.SetupTitle(),
                    event.text + "\n\n" + Tr("Please check settings then click Next to try again."));
        checkTimer_.Stop();
        // Reset re-enables the fields and buttons, and clearing checkStarted_ lets the next Next
        // start a fresh check.
        Reset();
        checkStarted_ = false;
        break;
    case kEventTaskDone:
        // The upload code sets the flag the timer waits for. The check's done code runs the
        // success path with the found flag.
        if (event.code == kUtilitiesUploadedCode)
            installer.testsDone[kUtilitiesUploaded] = true;
        else if (event.code == kCheckDoneCode)
            OnCheckSucceeded(event.succeeded);
        break;
    default:
        break;
    }
}
