/*
 * Implements CConfigurator, the configuration window. The constructor builds the controls and
 * routes the installer's reports through progress_ into the private handler reports_. It then
 * starts the retrieve action straight away. Each action disables the window through
 * SetInteractive(false), and the task-done or message event that follows enables it again. values_
 * holds one edited text per file, and comparing it with the catalogue's contents gives each row's
 * state and unsaved_. A save started by Close or Launch carries on through the closeAfterSave_ and
 * launchAfterSave_ flags, which OnTaskDone reads.
 */
#include "configurator/Configurator.h"

#include "configurator/Editor.h"
#include "engine/ConfigFileState.h"
#include "engine/Installer.h"
#include "engine/Translate.h"
#include "platform/ProgramIcon.h"
#include "platform/Shell.h"
#include "server/ScriptUrls.h"
#include "transport/FtpUrls.h"
#include "wizard/HttpAuthDlg.h"
#include "wizard/MessageBox.h"
#include "wizard/WorkerEvents.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/fontenum.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// OnTaskDone ignores every task-done code other than these two.
constexpr int kRetrieved = 9;  // task-done codes of actions 8 and 9
constexpr int kSaved = 10;
// Message codes that OnMessage answers with the FTP login dialog instead of a retry question.
constexpr int kPasswordRefusedOnSave = 242;
constexpr int kPasswordRefusedOnRetrieve = 243;
// The entry of installer.stepDone that EndWith sets.
constexpr std::size_t kProductConfigured = 4;  // stepDone entry
// The page number passed to HelpAddress when Help is clicked.
constexpr int kHelpPage = 11;                  // "configure"

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// find_last_of gives npos when there is no separator, and npos + 1 wraps to 0, so the whole path
// is kept. For example, "etc/app.conf" gives "app.conf".
std::string WithoutFolders(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// The face the package was designed with where this system has it,
// otherwise the toolkit's font of the same family.
wxFont WelcomeFont() {
    wxFontInfo font = wxFontInfo(8).Family(wxFONTFAMILY_SWISS).Style(wxFONTSTYLE_NORMAL).Bold();
    // The face is set only when the system lists it; otherwise the Swiss family alone picks the
    // font.
    if (wxFontEnumerator::IsValidFacename("Tahoma"))
        font.FaceName("Tahoma");
    return wxFont(font);
}

}  // namespace

CConfigurator::CConfigurator(wxWindow* parent, Installer& installer)
    : wxDialog(parent, kIdDialog, wxString::FromUTF8(installer.catalogue.packageName + " " + Tr("Configuration"))),
      installer_(installer),
      catalogue_(installer.catalogue),
      store_(installer, installer.catalogue, backend_),
      values_(installer.catalogue.configFiles.size()) {
    SetIcon(wxIcon(platform::ProgramIconXpm()));
    // The installer posts its reports to progress_, which queues them on reports_. The destructor
    // removes this listener.
    installer_.SetListener(&progress_);
    // Both handlers hang on reports_ by event id, so task-done and message events reach different
    // methods.
    reports_.Bind(EVT_WORKER_REPORT, &CConfigurator::OnTaskDone, this, kEventTaskDone);
    reports_.Bind(EVT_WORKER_REPORT, &CConfigurator::OnMessage, this, kEventMessage);
    // The controls must exist before RunAction, which writes into list_ and the buttons.
    BuildControls();
    RunAction(kActionRetrieveConfigFiles, Tr("downloading..."));
}

// Once the listener is replaced nothing more is posted here; what is still
// queued goes with reports_.
CConfigurator::~CConfigurator() { installer_.SetListener(nullptr); }

void CConfigurator::BuildControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddHeader(column);
    AddList(column);
    AddTarget(column);
    AddButtons(column);
    column->SetMinSize(FromDIP(wxSize(400, 300)));
    SetSizerAndFit(column);
    Centre();
}

void CConfigurator::AddHeader(wxSizer* column) {
    const int gap = FromDIP(8);
    auto* top = new wxPanel(this, kIdTopPanel);
    top->SetBackgroundColour(wxColour(255, 255, 255));
    wxString welcomeText = Translated("Welcome to the *** configuration tool");
    // The marker is replaced after translation, so every translated text has to keep "***".
    welcomeText.Replace("***", wxString::FromUTF8(catalogue_.packageName));
    auto* welcome = new wxStaticText(top, wxID_ANY, welcomeText);
    welcome->SetFont(WelcomeFont());
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(welcome, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, gap));
    texts->Add(new wxStaticText(top, wxID_ANY,
                                Translated("Double-click an item below to edit, then click Save to commit changes")),
               wxSizerFlags().Border(wxALL, gap));
    top->SetSizer(texts);
    column->Add(top, wxSizerFlags().Expand());
}

void CConfigurator::AddList(wxSizer* column) {
    const int gap = FromDIP(8);
    column->Add(new wxStaticText(this, wxID_ANY, Translated("Items to configure")),
                wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, gap));
    list_ = new wxListCtrl(this, kIdList, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    list_->AppendColumn(Translated("Item"));
    list_->AppendColumn(Translated("State"));
    // Rows are inserted in catalogue order, so row i stands for configFiles[i] and values_[i].
    for (const ConfigFile& file : catalogue_.configFiles)
        list_->InsertItem(list_->GetItemCount(), wxString::FromUTF8(WithoutFolders(file.path)));
    // Activating a row, by double-click or Enter, opens the editor for that row's index.
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { OnEdit(event.GetIndex()); });
    column->Add(list_, wxSizerFlags(1).Expand().Border(wxALL, gap));
}

void CConfigurator::AddTarget(wxSizer* column) {
    // The settings are read once when the window is built, so the box does not follow later
    // changes.
    const InstallSettings settings = installer_.Settings();
    auto* group =
        new wxStaticBoxSizer(wxVERTICAL, this, Translated(settings.isRemote ? "FTP Settings" : "Install Folder"));
    wxStaticBox* box = group->GetStaticBox();
    // Two columns, label and value. Only the value column grows with the window.
    auto* rows = new wxFlexGridSizer(2, FromDIP(wxSize(12, 4)));
    rows->AddGrowableCol(1);
    // A local installation has no user to show.
    if (settings.isRemote) {
        rows->Add(new wxStaticText(box, wxID_ANY, Translated("User:")));
        rows->Add(new wxStaticText(box, wxID_ANY, wxString::FromUTF8(settings.ftpUser)));
    }
    rows->Add(new wxStaticText(box, wxID_ANY, Translated("Target:")));
    rows->Add(new wxStaticText(box, wxID_ANY,
                               wxString::FromUTF8(settings.isRemote ? FTPDisplayURL(settings) : settings.localDir)));
    group->Add(rows, wxSizerFlags().Expand().Border(wxALL, FromDIP(4)));
    column->Add(group, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, FromDIP(8)));
}

void CConfigurator::AddButtons(wxSizer* column) {
    auto* help = new wxButton(this, kIdHelp, Translated("Help"));
    save_ = new wxButton(this, kIdSave, Translated("Save"));
    launch_ = new wxButton(this, kIdLaunch, Translated("Launch"));
    close_ = new wxButton(this, kIdClose, Translated("Close"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(help);
    row->AddStretchSpacer();
    for (wxButton* button : {save_, launch_})
        row->Add(button, wxSizerFlags().Border(wxRIGHT, FromDIP(6)));
    row->Add(close_);
    column->Add(row, wxSizerFlags().Expand().Border(wxALL, FromDIP(8)));

    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { platform::OpenWithShell(installer_.HelpAddress(kHelpPage)); });
    save_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); });
    launch_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLaunch(); });
    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); });
    // The title bar's close button and Escape ask as Close does, and do
    // nothing while an action runs.
    SetEscapeId(kIdClose);
    // Vetoing keeps the window open while Close is disabled, which SetInteractive(false) does for
    // the length of an action.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (close_->IsEnabled())
            OnClose();
        else
            event.Veto();
    });
}

void CConfigurator::SetInteractive(bool interactive) {
    list_->Enable(interactive);
    close_->Enable(interactive);
    // Save is enabled only when some value differs from its catalogue text.
    save_->Enable(interactive && unsaved_);
    launch_->Enable(interactive && CanLaunch());
}

bool CConfigurator::CanLaunch() const {
    // Launch needs a launch path, the web server in use and a non-empty HTTP base address.
    return !catalogue_.launchPath.empty() && installer_.useWebServer &&
           !HTTPBaseURL(installer_.Settings(), true).empty();
}

void CConfigurator::RunAction(int action, const std::string& state) {
    // Every row shows the same state text while the action runs, and ShowStates replaces it
    // afterwards.
    for (long row = 0; row < list_->GetItemCount(); ++row)
        list_->SetItem(row, kColumnState, wxString::FromUTF8(state));
    FitColumns();
    SetInteractive(false);
    action_ = action;
    StartWorker();
}

void CConfigurator::StartWorker() {
    // The busy cursor stays until OnTaskDone or OnMessage resets it, or until the start fails
    // below.
    busy_.emplace();
    ActionArguments arguments;
    if (action_ == kActionSaveConfigFiles)
        arguments.configTexts = values_;
    // Without a thread nothing will report: the user gets the window back.
    if (!installer_.StartAction(action_, std::move(arguments))) {
        busy_.reset();
        ShowStates();
        SetInteractive(true);
    }
}

void CConfigurator::ShowStates() {
    unsaved_ = false;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const char* state = "unconfigured";
        // A difference from the catalogue text wins over configured. A file edited back to its
        // original text is no longer shown as unsaved.
        if (values_[i] != catalogue_.configFiles[i].contents) {
            state = "unsaved";
            unsaved_ = true;
        } else if (ConfigFileConfigured(catalogue_, i)) {
            state = "configured";
        }
        list_->SetItem(static_cast<long>(i), kColumnState, Translated(state));
    }
    FitColumns();
}

void CConfigurator::FitColumns() {
    for (const int column : {kColumnItem, kColumnState})
        list_->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}

void CConfigurator::OnTaskDone(WorkerEvent& event) {
    // The busy cursor ends for every task-done code, including the ones ignored below.
    busy_.reset();
    if (event.code != kRetrieved && event.code != kSaved)
        return;
    // When Close asked for this save, the window ends as soon as the save reports done, without
    // refreshing the rows.
    if (closeAfterSave_)
        return EndWith(wxID_OK);
    // Both actions end by copying the catalogue's contents into values_, so the rows afterwards
    // compare the same text they show.
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] = catalogue_.configFiles[i].contents;
    ShowStates();
    SetInteractive(true);
    if (event.code != kSaved)
        return;
    // A launch requested before the save opens the application now; otherwise focus moves to
    // Launch.
    if (launchAfterSave_)
        OpenApplication();
    else
        launch_->SetFocus();
}

// A failed action may report several failures (one per file); the user
// answers once for the whole action.
void CConfigurator::OnMessage(WorkerEvent& event) {
    // The modal dialogs below keep handling events, so further failures of the same action can
    // arrive while the user is asked. They are dropped here.
    if (answering_)
        return;
    answering_ = true;
    busy_.reset();
    std::optional<std::string> password;
    bool again = false;
    if (event.code == kPasswordRefusedOnRetrieve || event.code == kPasswordRefusedOnSave) {
        password = AskFtpPassword();
        // Cancelling the login dialog counts as not retrying.
        again = password.has_value();
    } else {
        again = ShowMessageBox(this, event.text + "\n\n" + Tr("Retry?"), GetTitle().utf8_string(),
                               wxYES_NO | wxICON_WARNING) == wxID_YES;
    }
    // The failed action may still be at its other files: it ends before
    // anything else touches the files or the login, and what else it
    // reported has had its answer.
    installer_.WaitForWorkers();
    reports_.DeletePendingEvents();
    // answering_ is cleared only after the queued reports are gone, so none of them reaches the
    // user.
    answering_ = false;
    if (!again)
        return EndWith(wxID_CANCEL);
    if (password)
        installer_.ftpPassword = *password;
    StartWorker();
}

std::optional<std::string> CConfigurator::AskFtpPassword() {
    CHTTPAuthDlg login(this, installer_, LoginFor::FtpAccount, kIdLogin, wxSize(400, 300));
    if (login.ShowModal() != wxID_OK)
        return std::nullopt;
    return login.password;
}

void CConfigurator::OnEdit(long row) {
    // Indexes outside values_ are ignored.
    if (row < 0 || row >= static_cast<long>(values_.size()))
        return;
    CEditor editor(this, kIdEditor, Translated("Editor"), FromDIP(wxSize(800, 500)));
    editor.SetText(values_[row]);
    // Cancel leaves the value as it was, but the states and buttons are refreshed either way.
    if (editor.ShowModal() == wxID_OK)
        values_[row] = editor.Text();
    ShowStates();
    SetInteractive(true);
    if (unsaved_)
        save_->SetFocus();
}

void CConfigurator::OnSave() {
    // A save from the button clears any launch still waiting from an earlier Launch.
    launchAfterSave_ = false;
    // The row text of a save started here is shown as written, untranslated.
    RunAction(kActionSaveConfigFiles, "saving...");
}

void CConfigurator::OnLaunch() {
    launchAfterSave_ = false;
    if (unsaved_) {
        const int answer = ShowMessageBox(
            this, Tr("A configuration file has not been saved to the server.\n") + Tr("Save file before launch?"),
            installer_.SetupTitle(), wxYES_NO | wxICON_QUESTION);
        if (answer == wxID_YES) {
            launchAfterSave_ = true;
            // The launch then happens in OnTaskDone once the save reports done. A failed save that
            // is not retried never launches.
            return RunAction(kActionSaveConfigFiles, "saving...");
        }
    }
    // Answering No launches with the edits still unsaved.
    OpenApplication();
}

// The browser asks for the web login itself when the server wants one.
void CConfigurator::OpenApplication() {
    launchAfterSave_ = false;
    const std::string base = HTTPBaseURL(installer_.Settings(), false);
    // An empty base address opens nothing. Otherwise the address is the base, the package folder,
    // a slash and the launch path.
    if (!base.empty())
        platform::OpenWithShell(base + installer_.packageFolderName + "/" + catalogue_.launchPath);
}

void CConfigurator::OnClose() {
    if (unsaved_) {
        const int answer =
            ShowMessageBox(this,
                           Tr("A configuration file has been edited locally\nbut not saved to the server.\n\n") +
                               Tr("Save data before exiting?"),
                           GetTitle().utf8_string(), wxYES_NO | wxCANCEL | wxICON_QUESTION);
        // Cancel keeps the window open with the edits in place.
        if (answer == wxID_CANCEL)
            return;
        if (answer == wxID_YES) {
            closeAfterSave_ = true;
            // Unlike OnSave, this row text goes through Tr.
            return RunAction(kActionSaveConfigFiles, Tr("saving..."));
        }
    }
    // Answering No closes with wxID_OK and drops the edits.
    EndWith(wxID_OK);
}

void CConfigurator::EndWith(int code) {
    if (code != wxID_CANCEL && AllConfigFilesConfigured(catalogue_)) {
        installer_.stepDone[kProductConfigured] = true;
        // The stepDone flag is written to the saved settings only in this case.
        store_.Save();
    }
    EndModal(code);
}

int RunConfigurator(wxWindow* parent, Installer& installer) {
    // The window lives on the stack for the modal run, and its destructor removes the installer's
    // listener before it goes.
    CConfigurator configurator(parent, installer);
    return configurator.ShowModal();
}
