/*
 * Builds the notes page inside the shared panel frame. The catalogue's notesViewable flag picks
 * one of two layouts: a View button that hands the notes to the installer's viewer, or the
 * localised notes shown in place in a read-only, word-wrapped box. Each time the page is shown,
 * focus moves to Next.
 */
#include "wizard/WizardPage_IntroFile.h"

#include "engine/Installer.h"
#include "engine/Translate.h"
#include "wizard/MyWizard.h"
#include "wizard/WizardPanel.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

WizardPage_IntroFile::WizardPage_IntroFile(MyWizard& wizard) : WizardPage(wizard, WizardPageId::IntroFile) {
    auto* panel = new WizardPanel(this, wizard.catalogue);
    panel->Header().SetTexts(Tr("Introduction"), Tr("Installation notes"));
    wxBoxSizer& body = panel->Body();
    const int margin = panel->FromDIP(35);
    const bool viewable = wizard.catalogue.notesViewable;

    // The viewable message starts with two blank lines and ends with one, which spaces it from the
    // header and from the button below it. The in-place prompt needs no padding, because the notes
    // box follows it directly.
    const std::string message =
        viewable ? "\n\n" + Tr("Installation notes have been provided with this package.") + "\n\n" +
                       Tr("Clicking the button below will allow the notes to be viewed\nand kept open as the "
                          "installation proceeds.") +
                       "\n"
                 : Tr("Please review the following installation instructions,\nthen click Next to continue.");
    body.Add(new wxStaticText(panel, wxID_ANY, wxString::FromUTF8(message)),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, margin));
    if (viewable) {
        auto* view = new wxButton(panel, kViewButtonId, wxString::FromUTF8(Tr("View")));
        view->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { wizard_.installer.ViewNotes(); });
        body.Add(view, wxSizerFlags().Border(wxLEFT | wxTOP, margin));
    } else {
        // Proportion 1 with Expand lets the notes box take the body's spare height; 160 DIPs is
        // only its initial height.
        body.Add(new wxTextCtrl(panel, kNotesTextId, wxString::FromUTF8(wizard.installer.LocalisedNotes()),
                                wxDefaultPosition, wxSize(-1, panel->FromDIP(160)),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP),
                 wxSizerFlags(1).Expand().Border(wxALL, margin));
    }
    // Skip lets the wizard's own handling of the page change run after this handler.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        wizard_.NextButton()->SetFocus();
        event.Skip();
    });
}
