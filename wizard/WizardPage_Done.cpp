/*
 * Fills the completion page each time it is shown. The body text and the readme and
 * configuration-tool checkboxes depend on whether the run only configures, ended incomplete, or
 * went through. When the page is left, it acts on the checkboxes, may open the interactive
 * post-install script in the browser, and then saves the installation's settings. The permissions
 * to set by hand are queued to the page as a message event, so the warning appears after the page
 * change has finished.
 */
#include "wizard/WizardPage_Done.h"

#include "engine/Installer.h"
#include "engine/ProgressSink.h"
#include "engine/SettingsStore.h"
#include "engine/Translate.h"
#include "platform/SettingsBackend.h"
#include "platform/Shell.h"
#include "wizard/MessageBox.h"
#include "wizard/MyWizard.h"
#include "wizard/SidePicture.h"
#include "wizard/WorkerEvents.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// Index into the installer's stepDone flags, set when the interactive post-install step is handed
// to the web server.
constexpr size_t kPostInstallRun = 3;  // stepDone entry

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// Where the browser finishes an interactive post-install script.
std::string PostInstallAddress(const Installer& installer) {
    // An empty language adds no query: with folder "pkg", script "post.php" and language "fr", the
    // result is httpUrl followed by "pkg/post.php?locale=fr".
    const std::string language = installer.TextLanguage();
    return installer.httpUrl + installer.packageFolderName + "/" + installer.catalogue.postInstallScript +
           (language.empty() ? "" : "?locale=" + language);
}

}  // namespace

WizardPage_Done::WizardPage_Done(MyWizard& wizard) : WizardPage(wizard, WizardPageId::Done) {
    wxStaticBitmap* picture = NewSidePictureControl(this, wizard.catalogue);

    panel_ = new wxPanel(this, kPanelId, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL);
    panel_->SetBackgroundColour(*wxWHITE);
    auto* title = new wxStaticText(panel_, wxID_STATIC, Translated("Install wizard Completed"));
    title->SetFont(SidePageTitleFont());
    body_ = new wxStaticText(panel_, wxID_STATIC, wxString());
    viewReadme_ = new wxCheckBox(panel_, kViewReadmeId, Translated("View Readme"));
    runConfigurator_ = new wxCheckBox(panel_, kRunConfiguratorId, Translated("Run Configuration Tool"));
    // Checked from the start, which is the state the configure-only run keeps when it disables the
    // box.
    runConfigurator_->SetValue(true);

    const int ten = panel_->FromDIP(10);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(title, wxSizerFlags().Border(wxLEFT | wxTOP, ten));
    column->Add(body_, wxSizerFlags().Border(wxLEFT | wxTOP | wxRIGHT, ten));
    column->Add(viewReadme_, wxSizerFlags().Border(wxLEFT | wxTOP, ten));
    column->Add(runConfigurator_, wxSizerFlags().Border(wxLEFT | wxTOP, ten));
    panel_->SetSizer(column);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(picture);
    row->Add(panel_, wxSizerFlags(1).Expand());
    SetSizer(row);

    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WizardPage_Done::OnShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WizardPage_Done::OnLeaving, this);
    Bind(EVT_WORKER_REPORT, &WizardPage_Done::OnMessage, this);
}

// On this page Cancel is off, Next (Finish) is on and Back is off, so the wizard can only be
// finished.
void WizardPage_Done::OnShown(wxWizardEvent& event) {
    event.Skip();
    wizard_.CancelButton()->Disable();
    const Installer& installer = wizard_.installer;
    std::string body;
    if (installer.Mode() == InstallMode::Configure) {
        body = Tr("Please click Finish to exit this wizard and configure the application.") + "\n";
        viewReadme_->Hide();
        runConfigurator_->Disable();  // stays checked: configuring is what this run is for
    } else {
        // Only runs that are not configure-only can warn about permissions. The warning is queued,
        // not shown here.
        WarnOfManualPermissions();
        if (wizard_.installIncomplete) {
            body = Tr("A problem occured during installation.") + "\n\n" +
                   Tr("You may run this installer again to complete the tasks.") + "\n";
            viewReadme_->Hide();
            // Unchecked as well as hidden, so a hidden box cannot leave a request to run the tool.
            runConfigurator_->SetValue(false);
            runConfigurator_->Hide();
        } else {
            body = SuccessText();
            // The configuration tool is offered only when the package has config files, and the
            // readme only when a localised readme exists.
            runConfigurator_->Show(!wizard_.catalogue.configFiles.empty());
            viewReadme_->Show(!installer.LocalisedReadme().empty());
        }
    }
    body_->SetLabel(wxString::FromUTF8(body));
    // The body's length and the set of visible checkboxes change per run, so the panel is laid out
    // again.
    panel_->Layout();
    wizard_.NextButton()->Enable();
    wizard_.BackButton()->Disable();
}

std::string WizardPage_Done::SuccessText() const {
    const archive& catalogue = wizard_.catalogue;
    const std::string done = Tr("This wizard has successfully completed all installation tasks.");
    // These are checked in order: an interactive post-install script comes first, then config
    // files, then the plain finish text. The script's wording depends on whether a web server is
    // used, and the package name goes where the text has %s.
    if (!catalogue.postInstallScript.empty() && catalogue.interactivePostInstall) {
        const std::string next =
            wizard_.installer.useWebServer
                ? Tr("Click Finish to configure\n%s.\n")
                : Tr("You may need to run this installer again to complete configuration of\n%s using the target web "
                     "server.\n");
        return done + "\n\n" + WithValue(next, catalogue.packageName);
    }
    if (!catalogue.configFiles.empty())
        return done + "\n" + Tr("The application must be configured before use.") + "\n\n" +
               WithValue(Tr("Click Finish to exit the wizard and configure\n%s.\n"), catalogue.packageName);
    return done + "\n\n" + Tr("Click Finish to exit the wizard.");
}

void WizardPage_Done::WarnOfManualPermissions() {
    const Installer& installer = wizard_.installer;
    const archive& catalogue = wizard_.catalogue;
    // The warning appears only for a remote install whose server cannot change permissions, in a
    // package that asks for the warning and lists at least one entry.
    if (!installer.isRemote || installer.serverCaps.chmodWorks || !catalogue.permsWarning ||
        catalogue.permissionWarnings.empty())
        return;
    std::string text = Tr("The FTP server does not support the setting\nof file or folder permissions.") + "\n\n" +
                       Tr("The following permissions can be set manually\nin order to secure this product.") +
                       "\n\n" + Tr("Permissions are given in the format of the UNIX\n'chmod' command:") + "\n\n";
    // One line per entry, the path and then its chmod mode, separated by a space.
    for (const auto& [path, mode] : catalogue.permissionWarnings)
        text += path + " " + mode + "\n";
    // Shown once the page is up, not while the wizard is still changing pages.
    auto* message = new WorkerEvent(kEventMessage, 0);
    message->text = text;
    // QueueEvent takes ownership of the heap event, so it is not deleted here.
    QueueEvent(message);
}

// Only message events are shown. The dialog title is built from the package name, not from the
// installer's setup title.
void WizardPage_Done::OnMessage(WorkerEvent& event) {
    if (event.GetId() != kEventMessage)
        return;
    ShowWarning(this, wizard_.catalogue.packageName + " Setup", event.text);
}

void WizardPage_Done::OnLeaving(wxWizardEvent& event) {
    event.Skip();
    Installer& installer = wizard_.installer;
    const archive& catalogue = wizard_.catalogue;
    // An incomplete install only saves its settings: no readme, no configuration tool and no
    // post-install script.
    if (wizard_.installIncomplete) {
        SaveSettings();
        return;
    }
    // The configuration tool runs only when leaving forwards with config files present and the box
    // still checked.
    if (event.GetDirection() && !catalogue.configFiles.empty() && runConfigurator_->GetValue())
        wizard_.runConfigurator = true;
    // The readme checkbox is not checked against the direction of the page change.
    if (viewReadme_->GetValue())
        installer.ViewReadme();  // the outcome is not reported
    // The post-install step is marked done even in a configure-only run. The browser opens only
    // when there is a script and the run is not configure-only.
    if (catalogue.interactivePostInstall && installer.useWebServer) {
        installer.stepDone[kPostInstallRun] = true;
        if (!catalogue.postInstallScript.empty() && installer.Mode() != InstallMode::Configure)
            platform::OpenWithShell(PostInstallAddress(installer));
    }
    SaveSettings();
}

void WizardPage_Done::SaveSettings() {
    // A new backend is made for each save, and both leaving paths end here.
    platform::SettingsBackend backend;
    SettingsStore(wizard_.installer, wizard_.catalogue, backend).Save();
}
