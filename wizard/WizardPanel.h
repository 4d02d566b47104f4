// The frame every panel page shares: a white header with the page's title and
// subtitle and, at its right, the package's header picture; a line under it;
// then the page's own controls in Body().
#pragma once

#include <wx/panel.h>

#include <string>

class archive;
class wxBoxSizer;
class wxStaticText;
class wxTextCtrl;

// The header strip.
class Wizard_Intro_Panel : public wxPanel {
public:
    Wizard_Intro_Panel(wxWindow* parent, const archive& catalogue);
    // Replaces both texts (translated by the caller).
    void SetTexts(const std::string& title, const std::string& subtitle);

private:
    wxStaticText* title_;
    wxStaticText* subtitle_;
};

class WizardPanel : public wxPanel {
public:
    // Fills `page` (a vertical sizer lets it take the whole page).
    WizardPanel(wxWindow* page, const archive& catalogue);

    Wizard_Intro_Panel& Header() { return *header_; }
    // The column under the header line where the page puts its controls.
    wxBoxSizer& Body() { return *body_; }

private:
    Wizard_Intro_Panel* header_;
    wxBoxSizer* body_;
};

// An input field the user may type in (window background) or not (read-only,
// button-face background), as the pages show their fields.
void SetEditable(wxTextCtrl& field, bool editable);
