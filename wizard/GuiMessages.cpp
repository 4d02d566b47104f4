/*
 * Shows the wizard's Yes/No, warning and information boxes through one helper, which builds the
 * toolkit's generic message dialog from the UTF-8 caption and text, runs it modally and returns
 * the id of the button pressed.
 */
#include "wizard/GuiMessages.h"

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

namespace {

int Show(wxWindow* parent, const std::string& caption, const std::string& text, long style) {
    wxGenericMessageDialog box(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
    return box.ShowModal();
}

}  // namespace

bool AskYesNo(wxWindow* parent, const std::string& caption, const std::string& text) {
    // Any result other than wxID_YES counts as No, including a box closed without choosing.
    return Show(parent, caption, text, wxYES_NO | wxICON_QUESTION) == wxID_YES;
}

void ShowWarning(wxWindow* parent, const std::string& caption, const std::string& text) {
    Show(parent, caption, text, wxOK | wxICON_WARNING);
}

void ShowInformation(wxWindow* parent, const std::string& caption, const std::string& text) {
    Show(parent, caption, text, wxOK | wxICON_INFORMATION);
}
