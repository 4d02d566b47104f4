// The dialog that shows a failed step's message. It may offer Retry (the
// worker waits for the choice) and, once per run, to send the log with an
// error report; the log can be viewed from it.
#pragma once

#include <wx/dialog.h>

#include <string>

class Installer;
class wxCheckBox;

class CErrorDlg : public wxDialog {
public:
    enum : int {
        kDialogId = 10075,
        kViewLogId = 10076,
        kOkId = 10077,  // "Retry" when Retry is offered
        kSendLogId = 10078,
        kCancelId = 10079,
    };

    // `offerLog` counts only for the first error dialog of a run. Ends with
    // wxID_OK (OK or Retry) or wxID_CANCEL.
    CErrorDlg(wxWindow* parent, Installer& installer, bool offerLog, bool offerRetry, const std::string& text,
              const std::string& title, const wxPoint& position = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    // Whether the user left the send-log box ticked (false when the log was
    // not offered).
    bool SendLog() const { return sendLog_; }

private:
    void End(int result);

    Installer& installer_;
    wxCheckBox* sendLogBox_ = nullptr;
    bool sendLog_ = false;
};
