// The folder browser's "Make New Folder" dialog: shows the parent folder and
// asks for the new folder's name. OK takes the name trimmed at both ends and
// refuses one with a "/" in it (the dialog stays open).
#pragma once

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CFTPBrowserNewDlg : public wxDialog {
public:
    enum ControlId : int {
        kIdName = 10082,
        kIdOk = 10000,
        kIdCancel = 10001,
    };

    CFTPBrowserNewDlg(wxWindow* parent, const std::string& parentPath);

    std::string folderName;  // after wxID_OK

private:
    void OnOk();

    wxTextCtrl* nameField_ = nullptr;
};
