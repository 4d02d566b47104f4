/*
 * Runs the error dialog for one worker message, then acts on the result. It sends a report when
 * the log was offered and ticked, and hands Retry or Cancel to a waiting worker.
 */
#include "report/ErrorMessage.h"

#include "engine/ActionSequence.h"
#include "engine/Installer.h"
#include "engine/ReportOffer.h"
#include "report/ErrorDlg.h"
#include "report/ErrorReport.h"

bool ShowErrorMessage(wxWindow* parent, Installer& installer, const ActionMessage& message) {
    CErrorDlg dialog(parent, installer, message.offerLog, message.offerRetry,
                     ErrorTextWithLogQuestion(message.text, message.offerLog), installer.SetupTitle(),
                     wxDefaultPosition, wxWindow::FromDIP(wxSize(400, 300), parent));
    const bool cancelled = dialog.ShowModal() == wxID_CANCEL;
    if (message.offerLog && dialog.SendLog())
        SendErrorReport(parent, installer, message.text);
    if (!message.offerRetry)
        return true;
    // Only a message that offers Retry has a waiting worker to answer.
    installer.SetAnswer(cancelled ? kAnswerCancel : kAnswerRetry);
    return cancelled;
}
