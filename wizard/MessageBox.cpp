#include "wizard/MessageBox.h"

#include "engine/Translate.h"

#include <wx/msgdlg.h>
// After msgdlg.h, which declares what the generic box builds on.
#include <wx/generic/msgdlgg.h>

namespace {

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

}  // namespace

int ShowMessageBox(wxWindow* parent, const std::string& text, const std::string& caption, long style) {
    wxGenericMessageDialog box(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
    // The toolkit's own labels would stay English: its catalogue is not shipped.
    box.SetYesNoCancelLabels(Translated("Yes"), Translated("No"), Translated("Cancel"));
    box.SetOKLabel(Translated("OK"));
    return box.ShowModal();
}

bool AskYesNo(wxWindow* parent, const std::string& caption, const std::string& text) {
    return ShowMessageBox(parent, text, caption, wxYES_NO | wxICON_QUESTION) == wxID_YES;
}

void ShowWarning(wxWindow* parent, const std::string& caption, const std::string& text) {
    ShowMessageBox(parent, text, caption, wxOK | wxICON_WARNING);
}

void ShowInformation(wxWindow* parent, const std::string& caption, const std::string& text) {
    ShowMessageBox(parent, text, caption, wxOK | wxICON_INFORMATION);
}
