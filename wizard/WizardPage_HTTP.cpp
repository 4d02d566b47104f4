/*
 * Builds the web server page and runs it. On each arrival Prepare refills the example box, header
 * and fields from the installer, and typing in the URL field keeps the read-only package location
 * in step. Going forward stores the typed address. Unless the test already passed or the web
 * server is not used, it vetoes the change, locks the page and starts the HTTP settings test with
 * the page as its check listener. Worker reports arrive as WorkerEvents in OnWorkerReport: steps
 * update the status line, the test's end advances the wizard, and a message shows a warning or,
 * for a login request, asks for credentials and tries again.
 */
#include "wizard/WizardPage_HTTP.h"

#include "engine/Installer.h"
#include "engine/InstallerWorkerThread.h"
#include "engine/ProgressSink.h"
#include "engine/Translate.h"
#include "package/EntryNames.h"
#include "wizard/FieldRules.h"
#include "wizard/MessageBox.h"
#include "wizard/HttpAuthDlg.h"
#include "wizard/MyWizard.h"
#include "wizard/WizardPanel.h"
#include "wizard/WorkerEvents.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// The HTTP settings test's end.
constexpr int kTestDoneCode = 7;
// The login a server asks for.
const std::string kAccessDenied = "ACCESS";

// Examples of where things are; made-up names.
constexpr const char* kExampleFtpHost = "ftp.my-site.example";
// Example values only, shown in the example box that Prepare fills; they are never used as
// settings.
constexpr const char* kExampleSite = "www.my-site.example";
constexpr const char* kExampleAddress = "http://www.my-site.example/sub";

// The capability probe's steps as the page counts them, over all runs.
int probeStepsShown = 0;
// The fixed "of" number in the status line; the running count comes from ShowProbeStep.
constexpr int kProbeSteps = 23;

// Translates through Tr and converts the UTF-8 result for wx controls.
wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// Joins translated names into one label per line, each ending in a colon. For {"A", "B"}: the
// first pass adds "A" with no separator, the second adds ":\nB", and the return adds the last
// colon, giving "A:\nB:".
std::string Labels(std::initializer_list<const char*> names) {
    std::string labels;
    for (const char* name : names)
        labels += (labels.empty() ? "" : ":\n") + Tr(name);
    return labels + ":";
}

}  // namespace

// Lays out the example box, the web server checkbox and the URL and location rows on a
// WizardPanel. The texts that differ between local and remote installs are filled in later by
// Prepare, so the example labels start empty.
WizardPage_HTTP::WizardPage_HTTP(MyWizard& wizard) : WizardPage(wizard, WizardPageId::Http) {
    panel_ = new WizardPanel(this, wizard.catalogue);
    const int margin = panel_->FromDIP(35);
    const int gap = panel_->FromDIP(5);

    auto* example = new wxStaticBoxSizer(wxHORIZONTAL, panel_, Translated("Example"));
    exampleLabels_ = new wxStaticText(example->GetStaticBox(), wxID_ANY, wxString());
    exampleValues_ = new wxStaticText(example->GetStaticBox(), wxID_ANY, wxString());
    example->Add(exampleLabels_, wxSizerFlags().Border(wxALL, gap));
    example->Add(exampleValues_, wxSizerFlags(1).Border(wxALL, gap));

    useWebServer_ = new wxCheckBox(panel_, kUseWebServerId, Translated("Use target web server when appropriate"));
    useWebServer_->SetValue(wizard.installer.useWebServer);
    urlLabel_ = new wxStaticText(panel_, wxID_ANY, Translated("Upload Folder URL:"));
    url_ = new wxTextCtrl(panel_, kUrlId, wxString());
    locationLabel_ = new wxStaticText(panel_, wxID_ANY, Translated("Package Location on the Web:"));
    location_ = new wxTextCtrl(panel_, kLocationId, wxString());
    // Read-only because its value is always derived from the URL by ShowLocation.
    SetEditable(*location_, false);
    status_ = new wxStaticText(panel_, wxID_ANY, wxString());

    auto* fields = new wxFlexGridSizer(2, gap, gap);
    fields->AddGrowableCol(1);
    fields->Add(urlLabel_, wxSizerFlags().CenterVertical());
    fields->Add(url_, wxSizerFlags().Expand());
    fields->Add(locationLabel_, wxSizerFlags().CenterVertical());
    fields->Add(location_, wxSizerFlags().Expand());

    wxBoxSizer& body = panel_->Body();
    body.Add(example, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, margin));
    body.Add(useWebServer_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, margin));
    body.Add(fields, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, margin));
    body.Add(status_, wxSizerFlags().Border(wxALL, margin));

    useWebServer_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseWebServerToggled(); });
    // ChangeValue sends no wxEVT_TEXT, so only the user's typing reaches this binding; Prepare
    // calls ShowLocation itself after loading the field.
    url_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowLocation(); });
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WizardPage_HTTP::OnShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WizardPage_HTTP::OnLeaving, this);
    Bind(EVT_WORKER_REPORT, &WizardPage_HTTP::OnWorkerReport, this);
}

// Called by the test's check task. It records whether the web folder was found in testsDone[1],
// which Prepare clears on each arrival.
void WizardPage_HTTP::OnCheckDone(bool webFolderFound) { wizard_.installer.testsDone[1] = webFolderFound; }

std::string WizardPage_HTTP::StatusText() const { return status_->GetLabel().utf8_string(); }

// Brings the page back to its editable starting state from the installer. It runs on every arrival
// and again after a failed test, which is why it also drops the busy cursor and clears the status
// line.
void WizardPage_HTTP::Prepare() {
    Installer& installer = wizard_.installer;
    const std::string& folderName = installer.packageFolderName;
    // The label and value lines line up row by row. With a package folder "pkg", the remote
    // example's package folder row reads "htdocs/sub/pkg".
    if (installer.isRemote) {
        exampleLabels_->SetLabel(
            wxString::FromUTF8(Labels({"FTP Server", "Web Folder", "Package Folder", "Web Site", "URL"})));
        exampleValues_->SetLabel(wxString::FromUTF8(std::string(kExampleFtpHost) + "\nhtdocs\nhtdocs/sub/" +
                                                    folderName + "\n" + kExampleSite + "\n" + kExampleAddress));
        panel_->Header().SetTexts(Tr("Web Server Settings"),
                                  Tr("Please enter the URL corresponding to the FTP target folder"));
    } else {
        exampleLabels_->SetLabel(wxString::FromUTF8(Labels({"Package Folder", "Web Site", "URL"})));
        exampleValues_->SetLabel(wxString::FromUTF8("C:\\my-website\\sub\\" + folderName + "\n" + kExampleSite +
                                                    "\n" + kExampleAddress));
        panel_->Header().SetTexts(Tr("Local Web Server Settings"),
                                  Tr("Please enter the URL corresponding to the local install folder"));
    }

    SetEditable(*url_, true);
    useWebServer_->Enable();
    status_->SetLabel(wxString());
    busy_.reset();
    const InstallSettings& previous = wizard_.previousSettings;
    // A resumed installation that already stored an address keeps it: the URL field and the
    // checkbox are locked after being unlocked just above.
    if (installer.Mode() == InstallMode::Continue && !previous.httpUrl.empty()) {
        SetEditable(*url_, false);
        useWebServer_->Disable();
    }
    // Cleared so that only a test from this arrival can set it; reports then go through reports_.
    installer.testsDone[1] = false;
    installer.SetListener(&reports_);
    // Loaded without a text event, so ShowLocation is called explicitly below.
    url_->ChangeValue(wxString::FromUTF8(installer.httpUrl));
    wizard_.NextButton()->Enable();
    wizard_.BackButton()->Enable();
    wizard_.CancelButton()->Enable();
    ShowLocation();
    panel_->Layout();
}

void WizardPage_HTTP::OnShown(wxWizardEvent& event) {
    event.Skip();
    Prepare();
}

void WizardPage_HTTP::ShowLocation() {
    location_->ChangeValue(wxString::FromUTF8(
        WebPackageLocation(url_->GetValue().utf8_string(), wizard_.installer.packageFolderName)));
}

// Stores the checkbox state in the installer and enables or disables the URL and location rows to
// match.
void WizardPage_HTTP::OnUseWebServerToggled() {
    Installer& installer = wizard_.installer;
    const bool use = useWebServer_->GetValue();
    // Unticking only informs the user when the catalogue has a post-install script; the change is
    // still applied.
    if (!use && !installer.catalogue.postInstallScript.empty())
        ShowInformation(this, installer.SetupTitle(),
                        WithValue(Tr("The %s installer requires access to the target\nweb server for "
                                     "post-installation tasks.\n\n"),
                                  installer.catalogue.packageName) +
                            Tr("These tasks can be performed by launching this installer\nagain at a later time\n"));
    installer.SetUseWebServer(use);
    for (wxWindow* control : std::initializer_list<wxWindow*>{url_, urlLabel_, locationLabel_, location_})
        control->Enable(use);
}

void WizardPage_HTTP::OnLeaving(wxWizardEvent& event) {
    // Handled here, not skipped: the toolkit heeds a veto only from a
    // handler that took the event.
    Installer& installer = wizard_.installer;
    // Stored before the direction is checked, so going Back keeps what was typed as well.
    const std::string address = StoredWebAddress(url_->GetValue().utf8_string());
    const std::string before = installer.httpUrl;
    installer.SetWebAddress(address);
    if (!event.GetDirection())
        return;
    // Next is disabled only while this page's own test runs. A successful test calls Advance
    // without re-enabling it, so this branch recognises that move, unlocks the wizard buttons and
    // lets the page go without testing again.
    if (!wizard_.NextButton()->IsEnabled()) {  // moved on by its own test
        wizard_.NextButton()->Enable();
        wizard_.BackButton()->Enable();
        wizard_.CancelButton()->Enable();
        return;
    }
    // A changed address invalidates earlier results: clearing testsDone[3] makes the test below
    // run again.
    if (address != before) {
        installer.stepDone[3] = false;
        installer.stepDone[4] = false;
        installer.testsDone[3] = false;
    }
    // A continued installation with stepDone[0] and stepDone[2] set passes without validation or a
    // test.
    if (installer.Mode() == InstallMode::Continue && installer.stepDone[0] && installer.stepDone[2])
        return;
    if (installer.useWebServer && (address.empty() || address == "http://")) {
        ShowWarning(this, installer.SetupTitle(),
                    Tr("Please enter a valid URL for your web server,\nor uncheck the 'Use target web server' "
                       "box,\nthen click Next to try again."));
        event.Veto();
        return;
    }
    // Passes when the test already succeeded for this address, or when no web server is used.
    if (installer.testsDone[3] || !installer.useWebServer)
        return;
    // Locks the page and all wizard buttons until the test reports. Prepare or the self-advance
    // branch above unlocks them again.
    SetEditable(*url_, false);
    useWebServer_->Disable();
    busy_ = std::make_unique<wxBusyCursor>();
    wizard_.NextButton()->Disable();
    wizard_.BackButton()->Disable();
    wizard_.CancelButton()->Disable();
    ActionArguments arguments;
    arguments.checkListener = this;
    // checkListener makes this page receive the test's OnCheck calls; the veto below keeps the
    // page shown until then.
    installer.StartAction(kActionTestHttpSettings, arguments);
    event.Veto();  // the page moves on when the test reports success
}

// Steps 3 and 4 are not counted. Step 16 restarts the count at 0; every other step adds one. For
// steps 16, 5 and 6 the line reads "step 0 of 23", then "1 of 23", then "2 of 23".
void WizardPage_HTTP::ShowProbeStep(int step) {
    if (step == 3 || step == 4)
        return;
    probeStepsShown = step == 16 ? 0 : probeStepsShown + 1;
    const std::string text = WithValue(WithValue(Tr("Testing server capabilities (step %i of %i)"),
                                                 std::to_string(probeStepsShown)),
                                       std::to_string(kProbeSteps));
    status_->SetLabel(wxString::FromUTF8(Tr("Please wait") + ": " + text));
}

// Runs on the GUI thread for the events this page receives while a task runs.
void WizardPage_HTTP::OnWorkerReport(WorkerEvent& event) {
    if (wizard_.GetCurrentPage() != this)
        return;  // a late report of a task this page no longer waits for
    Installer& installer = wizard_.installer;
    switch (event.GetId()) {
    case kEventStep:
        ShowProbeStep(event.code);
        break;
    case kEventTaskDone:
        // Only the HTTP settings test's end code counts; other tasks' ends are ignored here.
        if (event.code != kTestDoneCode)
            break;
        // Marked passed before Advance. OnLeaving then finds Next still disabled and lets the page
        // go.
        installer.testsDone[3] = true;
        busy_.reset();
        wizard_.Advance();
        break;
    // A message ends the test: the busy cursor goes, and the page is either re-prepared or
    // re-tested.
    case kEventMessage: {
        busy_.reset();
        bool again = false;
        // A login request opens the login dialog. Only OK stores the user and password and asks
        // for another try.
        if (event.text == kAccessDenied) {
            CHTTPAuthDlg login(this, installer, LoginFor::WebServer, wxID_ANY, FromDIP(wxSize(400, 300)));
            if (login.ShowModal() == wxID_OK) {
                installer.httpUser = login.userName;
                installer.httpPassword = login.password;
                again = true;
            }
        } else {
            ShowWarning(this, installer.SetupTitle(), event.text);
        }
        // Prepare unlocks the page. With a login, Advance re-enters OnLeaving with Next enabled
        // and testsDone[3] still false, so the test starts again using the stored login.
        Prepare();
        if (again)
            wizard_.Advance();  // the page is left again and the test runs with the login
        break;
    }
    default:
        break;
    }
}
