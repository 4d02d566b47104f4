/*
 * Builds the review page from a panel holding a prompt and a read-only text box with the menu
 * background colour. Each showing relabels Next to Install and fills the box from ReviewText,
 * using the installer's current state. Leaving backwards puts the usual Next label back.
 */
#include "wizard/WizardPage_Review.h"

#include "engine/ReviewText.h"
#include "engine/Translate.h"
#include "wizard/MyWizard.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

Wizard_Panel_Review::Wizard_Panel_Review(wxWindow* page, const archive& catalogue) : WizardPanel(page, catalogue) {
    Header().SetTexts(Tr("Ready to Install"), Tr("Installation may now proceed"));
    wxBoxSizer& body = Body();
    const int five = FromDIP(5);
    body.Add(5, 5);
    body.Add(new wxStaticText(this, wxID_ANY,
                              wxString::FromUTF8(Tr("Click Back to make changes, or Install to begin installation."))),
             wxSizerFlags().Border(wxALL, five));
    review_ = new wxTextCtrl(this, kReviewTextId, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY);
    review_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
    // Proportion 1 with Expand lets the review box take all the height left under the prompt.
    body.Add(review_, wxSizerFlags(1).Expand().Border(wxALL, five));
}

WizardPage_Review::WizardPage_Review(MyWizard& wizard) : WizardPage(wizard, WizardPageId::Review) {
    panel_ = new Wizard_Panel_Review(this, wizard.catalogue);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WizardPage_Review::OnShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WizardPage_Review::OnLeaving, this);
}

void WizardPage_Review::OnShown(wxWizardEvent& event) {
    event.Skip();
    wizard_.NextButton()->SetLabel(wxString::FromUTF8(Tr("Install")));
    // Rebuilt on every showing: earlier pages may have changed since.
    panel_->ReviewBox().SetValue(wxString::FromUTF8(ReviewText(wizard_.installer)));
}

void WizardPage_Review::OnLeaving(wxWizardEvent& event) {
    event.Skip();
    // GetDirection is false when moving back, and only then is the label restored. Going forward
    // leaves Install on the button.
    if (!event.GetDirection())
        wizard_.NextButton()->SetLabel(wxString::FromUTF8(Tr("&Next >")));
}
