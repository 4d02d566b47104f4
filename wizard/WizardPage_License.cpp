/*
 * Builds the licence page from an intro line, the localised licence in a read-only rich text box,
 * and an accept/decline radio pair on their own panel. Decline starts selected. Either button's
 * change, and each showing of the page, sets Next's enabled state from the accept button, so Next
 * stays disabled until the user accepts.
 */
#include "wizard/WizardPage_License.h"

#include "engine/Installer.h"
#include "engine/Translate.h"
#include "wizard/MyWizard.h"
#include "wizard/WizardPanel.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Translates a message and converts the UTF-8 result to a wxString in one step.
wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

}  // namespace

WizardPage_License::WizardPage_License(MyWizard& wizard) : WizardPage(wizard, WizardPageId::License) {
    auto* panel = new WizardPanel(this, wizard.catalogue);
    panel->Header().SetTexts(Tr("License Agreement"), Tr("Please read the following information before continuing"));
    wxBoxSizer& body = panel->Body();
    const int margin = panel->FromDIP(35);

    auto* intro = new wxStaticText(
        panel, wxID_ANY,
        Translated("Please read the following License Agreement. You must agree to the terms before continuing."));
    // Wrapping at 400 DIPs keeps the long sentence from widening the page.
    intro->Wrap(panel->FromDIP(400));
    body.Add(intro, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, margin));
    auto* licence = new wxTextCtrl(panel, kLicenceTextId, wxString::FromUTF8(wizard.installer.LocalisedLicence()),
                                   wxDefaultPosition, wxSize(-1, panel->FromDIP(160)),
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_WORDWRAP | wxBORDER_SUNKEN);
    body.Add(licence, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, margin));

    auto* choices = new wxPanel(panel, kChoicePanelId);
    accept_ = new wxRadioButton(choices, kAcceptId, Translated("I accept the agreement"), wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
    decline_ = new wxRadioButton(choices, kDeclineId, Translated("I do not accept the agreement"));
    // Decline starts selected, so accepting always takes an explicit click.
    decline_->SetValue(true);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(accept_, wxSizerFlags().Border(wxALL, panel->FromDIP(3)));
    column->Add(decline_, wxSizerFlags().Border(wxALL, panel->FromDIP(3)));
    choices->SetSizer(column);
    body.Add(choices, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, margin));

    // One handler serves both buttons. Because they form a single group, accept_'s value alone
    // tells the state after either one changes.
    const auto follow = [this](wxCommandEvent&) { wizard_.NextButton()->Enable(accept_->GetValue()); };
    accept_->Bind(wxEVT_RADIOBUTTON, follow);
    decline_->Bind(wxEVT_RADIOBUTTON, follow);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WizardPage_License::OnShown, this);
}

void WizardPage_License::OnShown(wxWizardEvent& event) {
    wizard_.NextButton()->Enable(accept_->GetValue());
    // Focus goes to Decline only on the first showing; later showings leave the focus alone.
    if (!focusGiven_) {
        focusGiven_ = true;
        decline_->SetFocus();
    }
    event.Skip();
}
