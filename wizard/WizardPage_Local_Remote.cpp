/*
 * Builds the installation type page as a remote/local radio pair, and writes the choice into the
 * installer's isRemote flag when the page is left. isRemote is set whenever Local is not selected,
 * so with neither button chosen the installation counts as remote. Next is enabled each time the
 * page is shown.
 */
#include "wizard/WizardPage_Local_Remote.h"

#include "engine/Installer.h"
#include "engine/Translate.h"
#include "wizard/MyWizard.h"
#include "wizard/WizardPanel.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

}  // namespace

WizardPage_Local_Remote::WizardPage_Local_Remote(MyWizard& wizard) : WizardPage(wizard, WizardPageId::LocalRemote) {
    auto* panel = new WizardPanel(this, wizard.catalogue);
    panel->Header().SetTexts(Tr("Installation Type"), Tr("Choose whether to perform a local or remote installation"));
    wxBoxSizer& body = panel->Body();
    // A 5×5 spacer with a 60 DIP border pushes the choices down from the header line.
    body.Add(5, 5, wxSizerFlags().Border(wxALL, panel->FromDIP(60)));

    auto* choices = new wxPanel(panel, kChoicePanelId);
    remote_ = new wxRadioButton(choices, kRemoteId, Translated("Install to a remote machine"), wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
    local_ = new wxRadioButton(choices, kLocalId, Translated("Install to this machine"));
    // Neither starts selected; the toolkit selects a group's first button.
    remote_->SetValue(false);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(remote_, wxSizerFlags().Border(wxALL, panel->FromDIP(5)));
    column->Add(local_, wxSizerFlags().Border(wxALL, panel->FromDIP(5)));
    choices->SetSizer(column);
    body.Add(choices, wxSizerFlags().Border(wxLEFT, panel->FromDIP(60)));
    body.Add(5, 15);
    body.Add(new wxStaticText(panel, wxID_ANY, Translated("Click Next to continue, or Cancel to exit this program.")),
             wxSizerFlags().Border(wxLEFT, panel->FromDIP(35)));

    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        wizard_.NextButton()->Enable();
        event.Skip();
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
        // This runs on every change away from this page, Back as well as Next, so the flag follows
        // the buttons whichever way the user leaves.
        wizard_.installer.isRemote = !InstallHereSelected();
        event.Skip();
    });
}

// Reads only the Local button, so the result is false both when Remote is chosen and when neither
// is.
bool WizardPage_Local_Remote::InstallHereSelected() const { return local_->GetValue(); }
