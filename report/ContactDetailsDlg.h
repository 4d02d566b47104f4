// Asks for the optional contact details that go with an error report.
#pragma once

#include "server/ReportPost.h"

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CContactDetailsDlg : public wxDialog {
public:
    enum : int {
        kDialogId = 10052,
        kNameId = 10000,
        kEmailId = 10001,
        kTelephoneId = 10002,
        kSendId = 10053,
        kCancelId = 10054,
    };

    // Ends with wxID_OK (Send) or wxID_CANCEL.
    CContactDetailsDlg(wxWindow* parent, wxWindowID id, const std::string& title,
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_DIALOG_STYLE);

    // What the fields held when Send was clicked; empty otherwise.
    const ContactDetails& Details() const { return details_; }

private:
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* email_ = nullptr;
    wxTextCtrl* telephone_ = nullptr;
    ContactDetails details_;
};
