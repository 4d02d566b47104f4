/*
 * Builds the login dialog: a framed group with a message that depends on the purpose, a grid of
 * user name and password fields, and OK and Cancel buttons, all sized to fit. OnOk copies both
 * fields into the public strings and then ends with wxID_OK. Cancel or Escape ends with
 * wxID_CANCEL without calling OnOk, so the strings are left as they were.
 */
#include "wizard/HttpAuthDlg.h"

#include "engine/Installer.h"
#include "engine/Translate.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// Only FtpAccount gets the password-only text; every other purpose gets the web authorisation
// text.
wxString MessageFor(LoginFor purpose) {
    if (purpose == LoginFor::FtpAccount)
        return Translated("Please enter the password for this FTP account,\nthen click OK to proceed.");
    return Translated(
        "Authorization is required to obtain access to this web site.\nPlease enter a username and password below, "
        "then click OK\nto proceed.");
}

}  // namespace

CHTTPAuthDlg::CHTTPAuthDlg(wxWindow* parent, const Installer& installer, LoginFor purpose, wxWindowID id,
                           const wxSize& size)
    : wxDialog(parent, id, wxString::FromUTF8(installer.SetupTitle())) {
    auto* details = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Login Details"));
    wxStaticBox* box = details->GetStaticBox();
    details->Add(new wxStaticText(box, wxID_ANY, MessageFor(purpose)), wxSizerFlags().Border(wxALL, FromDIP(6)));

    // The fields and labels are children of the static box, as the contents of a wxStaticBoxSizer
    // are.
    userField_ = new wxTextCtrl(box, kIdUser, wxString::FromUTF8(installer.ftpUser));
    passwordField_ =
        new wxTextCtrl(box, kIdPassword, wxString::FromUTF8(installer.ftpPassword), wxDefaultPosition,
                       wxDefaultSize, wxTE_PASSWORD);
    // For an FTP account the user name is read-only and greyed with the button face colour, yet
    // OnOk still reads it into userName.
    if (purpose == LoginFor::FtpAccount) {
        userField_->SetEditable(false);
        userField_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    }
    // Labels sit in the first column and fields in the second; only column 1 grows, so extra width
    // goes to the fields.
    auto* fields = new wxFlexGridSizer(2, FromDIP(wxSize(6, 6)));
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(box, wxID_ANY, Translated("Username:")), wxSizerFlags().CentreVertical());
    fields->Add(userField_, wxSizerFlags().Expand());
    fields->Add(new wxStaticText(box, wxID_ANY, Translated("Password:")), wxSizerFlags().CentreVertical());
    fields->Add(passwordField_, wxSizerFlags().Expand());
    details->Add(fields, wxSizerFlags().Expand().Border(wxALL, FromDIP(6)));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, kIdOk, Translated("OK"));
    buttons->Add(ok, wxSizerFlags().Border(wxRIGHT, FromDIP(6)));
    buttons->Add(new wxButton(this, kIdCancel, Translated("Cancel")));
    ok->SetDefault();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    // OK is bound on its own button, while Cancel is caught at the dialog by its id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kIdCancel);
    // Escape then acts like the Cancel button and ends the dialog with wxID_CANCEL.
    SetEscapeId(kIdCancel);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(details, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(8)));
    column->Add(buttons, wxSizerFlags().Right().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8)));
    // A default size stays wxDefaultSize, which sets no minimum; any other size is read in DIPs
    // and scaled, so 300x200 at 150% becomes 450x300.
    column->SetMinSize(size == wxDefaultSize ? size : FromDIP(size));
    // The fit comes after the minimum is set, so the dialog is at least that size.
    SetSizerAndFit(column);
    (purpose == LoginFor::FtpAccount ? passwordField_ : userField_)->SetFocus();
    Centre();
}

void CHTTPAuthDlg::OnOk() {
    userName = userField_->GetValue().utf8_string();
    password = passwordField_->GetValue().utf8_string();
    EndModal(wxID_OK);
}
