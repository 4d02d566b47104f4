#include "report/ErrorDlg.h"

#include "engine/Installer.h"
#include "engine/ReportOffer.h"
#include "engine/Translate.h"
#include "platform/ProgramIcon.h"
#include "report/DialogSize.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// A line longer than this (a server's reply, say) is broken at its spaces
// rather than widening the dialog beyond the screen.
constexpr int kWidestLine = 600;

}  // namespace

CErrorDlg::CErrorDlg(wxWindow* parent, Installer& installer, bool offerLog, bool offerRetry, const std::string& text,
                     const std::string& title, const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, kDialogId, wxString::FromUTF8(title), position, size, style), installer_(installer) {
    SetIcon(wxIcon(platform::ProgramIconXpm()));
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this);
    // Label text, not markup: a message may quote an address with "&" in it.
    auto* message = new wxStaticText(group->GetStaticBox(), wxID_ANY, wxString());
    message->SetLabelText(wxString::FromUTF8(text));
    message->Wrap(FromDIP(kWidestLine));
    group->Add(message, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(8)));

    sendLogBox_ = new wxCheckBox(this, kSendLogId,
                                 wxString::FromUTF8(Tr("Send log of error (no sensitive information transferred)")));
    auto* viewLog = new wxButton(this, kViewLogId, wxString::FromUTF8(Tr("View Log")));
    // "Retry" stays English in every language.
    auto* ok = new wxButton(this, kOkId, offerRetry ? wxString("Retry") : wxString::FromUTF8(Tr("OK")));
    auto* cancel = new wxButton(this, kCancelId, wxString::FromUTF8(Tr("Cancel")));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(viewLog);
    buttons->AddStretchSpacer();
    buttons->Add(ok);
    buttons->Add(cancel, wxSizerFlags().Border(wxLEFT, FromDIP(8)));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(10)));
    column->Add(sendLogBox_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10)));
    column->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10)));

    sendLog_ = ErrorShownOffersLog(offerLog);
    sendLogBox_->SetValue(sendLog_);
    sendLogBox_->Show(sendLog_);
    viewLog->Show(sendLog_);
    cancel->Show(offerRetry);
    // The close box and Escape choose Cancel where it is offered, else OK.
    SetEscapeId(offerRetry ? kCancelId : kOkId);
    // setup has no icon of its own yet; the dialog shows the toolkit's default.

    viewLog->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { installer_.log.View(); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(wxID_OK); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(wxID_CANCEL); });

    SetSizerGrowingToFit(*this, column);
    ok->SetDefault();
    ok->SetFocus();
    Centre();
}

void CErrorDlg::End(int result) {
    sendLog_ = sendLogBox_->GetValue();
    EndModal(result);
}
