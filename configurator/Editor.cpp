/*
 * Implements CEditor, a resizable modal text editor. SetText decodes the given bytes as UTF-8 when
 * they are valid UTF-8 and as 8-bit data otherwise, and records which in cameAsUtf8_. Text encodes
 * the same way, so an untouched text comes back as the bytes it was given. OK ends the modal run
 * with wxID_OK; Cancel and Escape end it with wxID_CANCEL.
 */
#include "configurator/Editor.h"

#include "engine/Translate.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER;

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// The system's stock fixed-width font; some toolkits hand out their normal
// font for it, and then the fixed-width family of the same size serves.
wxFont FixedWidthFont() {
    const wxFont stock = wxSystemSettings::GetFont(wxSYS_ANSI_FIXED_FONT);
    if (stock.IsFixedWidth())
        return stock;
    // The point size of the stock font is kept so that only the family changes.
    return wxFont(wxFontInfo(stock.GetPointSize()).Family(wxFONTFAMILY_TELETYPE));
}

}  // namespace

CEditor::CEditor(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size)
    : wxDialog(parent, id, title, wxDefaultPosition, size, kStyle) {
    text_ = new wxTextCtrl(this, kIdText, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_RICH2);
    text_->SetFont(FixedWidthFont());
    text_->SetMinSize(FromDIP(wxSize(100, 50)));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdOk, Translated("OK")), wxSizerFlags().Border(wxRIGHT, FromDIP(6)));
    buttons->Add(new wxButton(this, kIdCancel, Translated("Cancel")));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, kIdOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kIdCancel);
    // Escape acts as the Cancel button.
    SetEscapeId(kIdCancel);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(text_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, FromDIP(5)));
    column->Add(buttons, wxSizerFlags().Centre().Border(wxALL, FromDIP(5)));
    SetSizer(column);
    Layout();
    Centre(wxBOTH);
}

void CEditor::SetText(const std::string& text) {
    wxString decoded = wxString::FromUTF8(text.data(), text.size());
    // FromUTF8 gives an empty string for invalid input, so an empty result from non-empty bytes
    // means the text was not UTF-8. A single byte 0xE9, for example, decodes to empty and is then
    // read as 8-bit data.
    cameAsUtf8_ = !decoded.empty() || text.empty();
    // Not UTF-8: each byte shows as its Latin-1 character, so nothing is lost on the way back.
    if (!cameAsUtf8_)
        decoded = wxString::From8BitData(text.data(), text.size());
    text_->SetValue(decoded);
}

std::string CEditor::Text() const {
    const wxString value = text_->GetValue();
    if (!cameAsUtf8_) {
        const wxScopedCharBuffer bytes = value.To8BitData();
        // To8BitData gives no bytes when a character has no 8-bit form, and the text then goes
        // back as UTF-8 below. An empty value is the one case where no bytes are correct.
        if (bytes.length() > 0 || value.empty())
            return std::string(bytes.data(), bytes.length());
    }
    return value.utf8_string();
}
