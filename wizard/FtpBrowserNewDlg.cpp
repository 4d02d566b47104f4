/*
 * Builds a small modal dialog that shows the parent path and asks for a new folder's name. OK
 * passes the typed text to NewFolderName. When that gives no name, a warning is shown and the
 * dialog stays open; otherwise the name goes into folderName and the dialog ends with wxID_OK.
 * Cancel and Escape end with wxID_CANCEL and leave folderName as it was.
 */
#include "wizard/FtpBrowserNewDlg.h"

#include "engine/Translate.h"
#include "transport/FtpBrowserNames.h"
#include "wizard/MessageBox.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

}  // namespace

CFTPBrowserNewDlg::CFTPBrowserNewDlg(wxWindow* parent, const std::string& parentPath)
    : wxDialog(parent, wxID_ANY, Translated("New FTP Folder"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    const int gap = FromDIP(8);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* parentText = new wxStaticText(this, wxID_ANY, wxString());
    parentText->SetLabelText(wxString::FromUTF8(Tr("Parent folder: ") + parentPath));  // a path, not markup
    column->Add(parentText, wxSizerFlags().Border(wxALL, gap));
    column->Add(new wxStaticText(this, wxID_ANY, Translated("New folder name")),
                wxSizerFlags().Border(wxLEFT | wxRIGHT, gap));
    nameField_ = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, FromDIP(wxSize(300, -1)));
    column->Add(nameField_, wxSizerFlags().Border(wxALL, gap));
    column->AddStretchSpacer();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, kIdOk, Translated("OK"));
    buttons->Add(ok, wxSizerFlags().Border(wxRIGHT, gap));
    buttons->Add(new wxButton(this, kIdCancel, Translated("Cancel")));
    column->Add(buttons, wxSizerFlags().Right().Border(wxALL, gap));
    ok->SetDefault();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kIdCancel);
    SetEscapeId(kIdCancel);

    column->SetMinSize(FromDIP(wxSize(400, 300)));
    SetSizerAndFit(column);
    // Focus starts in the name field, so the user can type at once and press Enter for the default
    // OK button.
    nameField_->SetFocus();
    Centre();
}

void CFTPBrowserNewDlg::OnOk() {
    // NewFolderName does both the trimming and the refusal, and folderName is written only when it
    // succeeds.
    const std::optional<std::string> name = NewFolderName(nameField_->GetValue().utf8_string());
    if (!name) {
        ShowWarning(this, Tr("Setup"), Tr("Please enter a valid folder name and try again."));
        return;
    }
    folderName = *name;
    EndModal(wxID_OK);
}
