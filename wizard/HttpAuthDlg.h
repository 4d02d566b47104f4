// The login prompt: a user name and password for a web server that asks for
// authorisation, or the password of the FTP account (the user name is then
// shown but cannot be changed). Both fields start with the installer's FTP
// login. After wxID_OK the caller reads what was typed, as typed; an empty
// password is an answer too.
#pragma once

#include <wx/dialog.h>

#include <string>

class Installer;
class wxTextCtrl;

enum class LoginFor { WebServer, FtpAccount };

class CHTTPAuthDlg : public wxDialog {
public:
    enum ControlId : int {
        kIdUser = 10023,
        kIdPassword = 10080,
        kIdOk = 10000,
        kIdCancel = 10001,
    };

    // Titled with the setup title; `size` is the least size.
    CHTTPAuthDlg(wxWindow* parent, const Installer& installer, LoginFor purpose, wxWindowID id = wxID_ANY,
                 const wxSize& size = wxDefaultSize);

    std::string userName;
    std::string password;

private:
    void OnOk();

    wxTextCtrl* userField_ = nullptr;
    wxTextCtrl* passwordField_ = nullptr;
};
