// The editor of one configuration file's whole text: a plain text field in a
// fixed-width font with OK and Cancel. It knows nothing of the file; the
// caller puts the text in, shows it modally and takes the text back after
// wxID_OK. Cancel and closing the window end with wxID_CANCEL.
#pragma once

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CEditor : public wxDialog {
public:
    enum ControlId : int { kIdText = 10070, kIdOk = 10071, kIdCancel = 10072 };

    // Resizable and maximisable; `size` is its size when it opens.
    CEditor(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size);

    void SetText(const std::string& text);
    // The text in the form it came in: UTF-8 stays UTF-8, and a text that was
    // not UTF-8 goes back byte for byte as Latin-1 unless the user typed what
    // only UTF-8 can hold.
    std::string Text() const;

private:
    wxTextCtrl* text_ = nullptr;
    bool cameAsUtf8_ = true;
};
