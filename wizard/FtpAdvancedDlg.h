// The dialog behind "Advanced..." on the FTP account page: multiple FTP
// connections and their limit, the FTP port and, when the package lets the
// user rename it, the package folder name. The caller sets the values in,
// shows it modally and, after wxID_OK, reads them back; Cancel and a refused
// entry change nothing.
#pragma once

#include <wx/dialog.h>

#include <string>

class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CFTPAdvancedDlg : public wxDialog {
public:
    enum ControlId : int {
        kIdDialog = 10055,
        kIdMultiConnections = 10000,
        kIdMaxConnections = 10001,
        kIdFolderName = 10002,
        kIdPort = 10030,
        kIdOk = 10011,
        kIdCancel = 10056,
    };

    // `size` is the least size; the dialog grows to fit its texts.
    CFTPAdvancedDlg(wxWindow* parent, int maxConnections, bool multiConnections, const std::string& folderName,
                    bool allowRename, int port, const wxString& title, const wxSize& size = wxDefaultSize);

    bool multiConnections;
    int maxConnections;  // 2 or 5 when chosen here; another value stays unless one is chosen
    std::string folderName;  // trimmed; read it only when renaming is allowed
    const bool allowRename;
    int port;

private:
    void BuildControls();
    void FollowMultiConnections();
    void OnOk();
    // Shows the warning of a refused entry; the dialog stays open.
    void Refuse(const std::string& text);

    wxCheckBox* multiBox_ = nullptr;
    wxStaticText* maxLabel_ = nullptr;
    wxChoice* maxChoice_ = nullptr;
    wxTextCtrl* portField_ = nullptr;
    wxTextCtrl* nameField_ = nullptr;  // none when renaming is not allowed
};
