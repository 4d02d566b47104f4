/*
 * Builds the welcome page, which also picks how the installer runs: a fresh install, or Configure
 * or Continue on an installation recorded by SettingsStore. On each forward arrival the list is
 * rebuilt from the stored installations; with nothing to offer, the choice controls are hidden and
 * the page is a plain welcome. Radio and list changes set choiceChanged_ and enable Next only for
 * a usable combination, and Delete or Backspace removes a stored installation. BeforeNext applies
 * the choice: it resets account and progress data for a new fresh install and loads a picked
 * installation into the installer and wizard_.previousSettings.
 */
#include "wizard/WizardPage_Intro.h"

#include "engine/InstallationStage.h"
#include "engine/SettingsStore.h"
#include "engine/Translate.h"
#include "wizard/MyWizard.h"
#include "wizard/SidePicture.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// Saved step markers as SettingsStore reads them.
constexpr size_t kUploaded = 0, kVerified = 1, kPostInstallRun = 2;

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// Translates the format first, then substitutes the value through WithValue.
wxString Formatted(const char* format, const std::string& value) {
    return wxString::FromUTF8(WithValue(Tr(format), value));
}

// Whether an earlier installation stopped before it was installed.
bool Unfinished(const std::array<bool, 4>& markers) { return !(markers[kVerified] && markers[kPostInstallRun]); }

}  // namespace

// Lays out the side picture and a white panel holding the title, the description, the three-way
// choice and the installation list. Configure is hidden when the catalogue has no configuration
// files.
WizardPage_Intro::WizardPage_Intro(MyWizard& wizard) : WizardPage(wizard, WizardPageId::Intro) {
    const std::string& name = wizard.catalogue.packageName;
    wxStaticBitmap* picture = NewSidePictureControl(this, wizard.catalogue);

    panel_ = new wxPanel(this, kPanelId, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL);
    panel_->SetBackgroundColour(*wxWHITE);
    auto* title = new wxStaticText(panel_, wxID_ANY, Formatted("Welcome to the %s\nInstallation Wizard.", name));
    title->SetFont(SidePageTitleFont());
    description_ = new wxStaticText(
        panel_, wxID_ANY,
        Formatted("This wizard will install %s\nonto your local machine or onto a remote server.\n\nClick Next to "
                  "continue, or Cancel to exit.",
                  name));
    fresh_ = new wxRadioButton(panel_, kFreshId, Translated("Fresh install"), wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP);
    configure_ = new wxRadioButton(panel_, kConfigureId, Translated("Configure"));
    continue_ = new wxRadioButton(panel_, kContinueId, Translated("Continue"));
    fresh_->SetValue(true);
    listLabel_ = new wxStaticText(panel_, wxID_ANY, Translated("Select Previous Installation"));
    list_ = new wxListCtrl(panel_, kListId, wxDefaultPosition, wxSize(315, 100), wxLC_REPORT | wxLC_SINGLE_SEL);
    // The other controls show the panel's white through; a colour of their
    // own would paint over a radio button's dot here.
    list_->SetBackgroundColour(*wxWHITE);

    const int ten = panel_->FromDIP(10);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(title, wxSizerFlags().Border(wxLEFT | wxTOP, ten));
    column->Add(description_, wxSizerFlags().Border(wxLEFT | wxTOP, ten));
    column->Add(5, 5);
    for (wxRadioButton* option : {fresh_, configure_, continue_})
        column->Add(option, wxSizerFlags().Border(wxLEFT, ten).Border(wxALL, panel_->FromDIP(5)));
    auto* previous = new wxBoxSizer(wxVERTICAL);
    previous->Add(listLabel_);
    previous->Add(list_, wxSizerFlags(1).Expand());
    column->Add(previous, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, panel_->FromDIP(20)));
    panel_->SetSizer(column);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(picture);
    row->Add(panel_, wxSizerFlags(1).Expand());
    SetSizer(row);

    if (wizard.catalogue.configFiles.empty())
        RemoveOption(configure_);

    // Every radio and selection change funnels into OnChoiceChanged, which decides whether Next is
    // allowed.
    for (wxRadioButton* option : {fresh_, configure_, continue_})
        option->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoiceChanged(); });
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnChoiceChanged(); });
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { OnChoiceChanged(); });
    list_->Bind(wxEVT_LIST_KEY_DOWN, &WizardPage_Intro::OnListKey, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WizardPage_Intro::OnShown, this);
}

WizardPage_Intro::~WizardPage_Intro() = default;

// Builds a new SettingsStore over the installer, the catalogue and settings_ for each call; each
// caller uses it for the operations at hand.
SettingsStore WizardPage_Intro::Store() { return SettingsStore(wizard_.installer, wizard_.catalogue, settings_); }

// Hiding is enough to remove an option, because SelectedMode ignores hidden buttons even when they
// are checked.
void WizardPage_Intro::RemoveOption(wxRadioButton* option) {
    option->Hide();
    panel_->Layout();
}

// Next is enabled on every arrival. Coming back from a later page keeps the list and the choice as
// they were left.
void WizardPage_Intro::OnShown(wxWizardEvent& event) {
    event.Skip();
    wizard_.NextButton()->Enable();
    if (!event.GetDirection())
        return;
    // FillList runs only when stored installations exist, and its result decides whether the
    // choice controls stay visible.
    if (!Store().ListInstallations().empty() && FillList()) {
        description_->SetLabel(Translated("A previous installation of this package has been detected.\n") +
                               Translated("Choose an option below to modify an existing installation or\ninstall a "
                                          "fresh copy.\n"));
        // Each forward arrival starts again from Fresh install.
        fresh_->SetValue(true);
    } else {
        for (wxRadioButton* option : {fresh_, configure_, continue_})
            option->Hide();
        listLabel_->Hide();
        list_->Hide();
    }
    panel_->Layout();
}

// Rebuilds the columns, rows and rows_ from the store. It returns whether there is anything to
// choose: true when the catalogue has configuration files or any installation is unfinished.
// Continue is hidden when every installation is complete.
bool WizardPage_Intro::FillList() {
    SettingsStore store = Store();
    bool offer = !wizard_.catalogue.configFiles.empty();
    bool allComplete = true;
    list_->ClearAll();
    rows_.clear();
    list_->AppendColumn(Translated("Domain"));
    list_->AppendColumn(Translated("Directory"));
    list_->AppendColumn(Translated("User"));
    list_->AppendColumn(Translated("Version (stage)"));
    for (const std::string& identifier : store.ListInstallations()) {
        const InstallSettings s = store.ReadSettings(identifier);
        const std::array<bool, 4> markers = store.ReadStepMarkers(identifier);
        const long row = static_cast<long>(rows_.size());
        rows_.push_back(identifier);
        // Remote rows show the FTP host and user, local rows a translated label and no user. The
        // folder is a plain concatenation: ftpDir "htdocs/" and name "pkg" give "htdocs/pkg".
        const std::string domain = s.isRemote ? s.ftpHost : Tr("Local Install");
        const std::string folder = (s.isRemote ? s.ftpDir : s.localDir) + s.packageFolderName;
        list_->InsertItem(row, wxString::FromUTF8(domain));
        list_->SetItem(row, 1, wxString::FromUTF8(folder));
        list_->SetItem(row, 2, wxString::FromUTF8(s.isRemote ? s.ftpUser : std::string()));
        list_->SetItem(row, 3,
                       wxString::FromUTF8(store.ProductVersion(identifier) + " (" + InstallationStage(markers) + ")"));
        // Item data is the row's index into rows_. Deletions remove list items but not rows_
        // entries, so later rows still map to the right identifier.
        list_->SetItemData(row, row);
        // Unfinished unless both the verified and the post-install markers are set; markers {true,
        // true, false, false} count as unfinished.
        if (Unfinished(markers)) {
            offer = true;
            allComplete = false;
        }
    }
    if (allComplete)
        RemoveOption(continue_);
    list_->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
    list_->SetColumnWidth(1, 80);
    list_->SetColumnWidth(2, 50);
    list_->SetColumnWidth(3, wxLIST_AUTOSIZE_USEHEADER);
    return offer;
}

// Hidden options count as not chosen, so anything else falls back to FreshInstall.
InstallMode WizardPage_Intro::SelectedMode() const {
    if (configure_->IsShown() && configure_->GetValue())
        return InstallMode::Configure;
    if (continue_->IsShown() && continue_->GetValue())
        return InstallMode::Continue;
    return InstallMode::FreshInstall;
}

// GetNextItem from -1 finds the first selected row or returns -1. A hidden list yields no pick
// even if a row is still selected.
std::string WizardPage_Intro::SelectedInstallation() const {
    const long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || !list_->IsShown())
        return {};
    return rows_[static_cast<size_t>(list_->GetItemData(row))];
}

// Marks the choice as changed so BeforeNext reloads, then allows Next: always for Fresh, with a
// picked row for Configure, and for Continue only when the picked installation is not finished.
void WizardPage_Intro::OnChoiceChanged() {
    choiceChanged_ = true;
    listLabel_->Enable();
    list_->Enable();
    list_->SetBackgroundColour(*wxWHITE);
    const std::string picked = SelectedInstallation();
    bool nextAllowed = true;
    switch (SelectedMode()) {
    case InstallMode::FreshInstall:
        break;
    case InstallMode::Configure:
        nextAllowed = !picked.empty();
        break;
    // Continue is refused when the uploaded, verified and post-install markers are all set;
    // markers {true, true, false, false} still allow it.
    case InstallMode::Continue:
        if (picked.empty()) {
            nextAllowed = false;
        } else {
            const std::array<bool, 4> markers = Store().ReadStepMarkers(picked);
            nextAllowed = !(markers[kUploaded] && markers[kVerified] && markers[kPostInstallRun]);
        }
        break;
    }
    wizard_.NextButton()->Enable(nextAllowed);
}

// Delete or Backspace with a selected row removes that installation from the store and the list;
// any other key goes on to normal handling.
void WizardPage_Intro::OnListKey(wxListEvent& event) {
    const int key = event.GetKeyCode();
    const long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if ((key != WXK_DELETE && key != WXK_BACK) || row < 0) {
        event.Skip();
        return;
    }
    Store().RemoveInstallation(rows_[static_cast<size_t>(list_->GetItemData(row))]);
    list_->DeleteItem(row);
    const long count = list_->GetItemCount();
    // Keeps a selection at the same place or on the new last row. Deleting row 2 of 3 leaves 2
    // rows and selects min(2, 1) = 1.
    if (count > 0)
        list_->SetItemState(std::min(row, count - 1), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// Applies the page's choice to the installer before the wizard moves on.
void WizardPage_Intro::BeforeNext() {
    Installer& installer = wizard_.installer;
    const InstallMode before = installer.Mode();
    const InstallMode mode = SelectedMode();
    installer.SetMode(mode);
    // Clears the account only when switching into Fresh from another mode, so repeating a fresh
    // install keeps what was typed. Port 21 is the standard FTP port.
    if (mode == InstallMode::FreshInstall && before != InstallMode::FreshInstall) {
        installer.SetFTPAccount("", "", "", "");
        installer.SetWebAddress("http://");
        installer.httpUser.clear();
        installer.httpPassword.clear();
        installer.localDir.clear();
        installer.ftpPort = 21;
    }

    const std::string picked = SelectedInstallation();
    wizard_.previousSelected = !picked.empty();
    // Loads only when the choice changed since the last Next, so leaving again unchanged does not
    // overwrite later edits. The FTP password is cleared before the load, and the loaded settings
    // are kept in previousSettings for the later pages.
    if (wizard_.previousSelected && choiceChanged_) {
        installer.ftpPassword.clear();
        Store().LoadInstallation(picked);
        wizard_.previousSettings = installer.Settings();
    }
    // A newly chosen fresh install starts with no steps or tests done and a new work folder name.
    if (mode == InstallMode::FreshInstall && choiceChanged_) {
        installer.stepDone = {};
        installer.testsDone = {};
        installer.NewWorkFolderName();
    }
    // Cleared so that only a new change makes the next Next reload or reset anything.
    choiceChanged_ = false;
}
