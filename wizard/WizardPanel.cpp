/*
 * Builds the frame that the pages share. A WizardPanel fills its page through a one-item vertical
 * sizer and stacks a white header strip, a horizontal line and the body sizer that pages fill. The
 * header holds a bold title over the subtitle, with the package's header picture at its right
 * whenever PackageImage yields a valid bitmap. SetEditable pairs a text field's editability with a
 * matching system background colour.
 */
#include "wizard/WizardPanel.h"

#include "package/PackageCatalogue.h"
#include "wizard/PackageImage.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The picture number passed to PackageImage for the header picture.
constexpr int kHeaderImage = 2;

}  // namespace

Wizard_Intro_Panel::Wizard_Intro_Panel(wxWindow* parent, const archive& catalogue)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL) {
    SetBackgroundColour(*wxWHITE);
    title_ = new wxStaticText(this, wxID_ANY, wxString());
    title_->SetFont(title_->GetFont().Bold());
    subtitle_ = new wxStaticText(this, wxID_ANY, wxString());

    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(title_, wxSizerFlags().Border(wxLEFT | wxTOP, FromDIP(10)));
    texts->Add(subtitle_, wxSizerFlags().Border(wxLEFT | wxTOP, FromDIP(5)).Border(wxLEFT, FromDIP(20)));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(texts, wxSizerFlags(1).Expand());
    const wxBitmap picture = PackageImage(catalogue, kHeaderImage);
    if (picture.IsOk())
        row->Add(new wxStaticBitmap(this, wxID_ANY, picture), wxSizerFlags().Center());
    SetSizer(row);
}

void Wizard_Intro_Panel::SetTexts(const std::string& title, const std::string& subtitle) {
    title_->SetLabel(wxString::FromUTF8(title));
    subtitle_->SetLabel(wxString::FromUTF8(subtitle));
    // Layout is needed because the new labels change the sizes the sizer had computed.
    Layout();
}

WizardPanel::WizardPanel(wxWindow* page, const archive& catalogue)
    : wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL) {
    header_ = new Wizard_Intro_Panel(this, catalogue);
    body_ = new wxBoxSizer(wxVERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(header_, wxSizerFlags().Expand());
    column->Add(new wxStaticLine(this), wxSizerFlags().Expand());
    // Proportion 1 gives the body all the height left under the header and the line.
    column->Add(body_, wxSizerFlags(1).Expand());
    SetSizer(column);

    auto* fill = new wxBoxSizer(wxVERTICAL);
    fill->Add(this, wxSizerFlags(1).Expand());
    // The page gets a sizer holding only this panel, which stretches the panel over the whole
    // page.
    page->SetSizer(fill);
}

void SetEditable(wxTextCtrl& field, bool editable) {
    field.SetEditable(editable);
    field.SetBackgroundColour(wxSystemSettings::GetColour(editable ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE));
}
