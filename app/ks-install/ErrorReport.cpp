/*
 * Shows a failure message on the terminal view and, where the message offers the log, sends an
 * error report when the user asks for it or, without a terminal, unasked when allowed.
 */
#include "app/ks-install/ErrorReport.h"

#include "app/ks-install/TerminalInput.h"
#include "app/ks-install/TerminalView.h"
#include "engine/Installer.h"
#include "engine/ReportOffer.h"
#include "engine/Translate.h"
#include "platform/Shell.h"
#include "server/ReportPost.h"

#include <filesystem>
#include <optional>

#include <unistd.h>

namespace {

std::string WithoutLastLineEnd(std::string text) {
    // Only one line end goes: "a\n\n" becomes "a\n".
    if (text.ends_with('\n'))
        text.pop_back();
    return text;
}

void SendReport(Installer& installer, TerminalView& view, const std::string& text, const ContactDetails& contact) {
    const std::string& mailer = installer.catalogue.reportUrl;
    if (PostReport(installer, mailer, text, contact)) {
        view.Message(Tr("The report was sent successfully."));
        return;
    }
    const std::filesystem::path log = installer.log.Path();
    // On failure the message names the report address and the log's file name, and the log's
    // folder is opened for the user.
    view.Message(ReportFailureText(mailer, log.filename().string()));
    platform::OpenWithShell(log.parent_path().string());
}

}  // namespace

void ShowFailure(Installer& installer, TerminalView& view, const std::string& text, bool offerLog,
                 bool sendUnasked) {
    const bool interactive = isatty(STDIN_FILENO) != 0;
    // Without a terminal nobody could answer the question.
    view.Message(WithoutLastLineEnd(interactive ? ErrorTextWithLogQuestion(text, offerLog) : text + "\n"));
    if (!ErrorShownOffersLog(offerLog))
        return;
    if (!interactive) {
        // Without a terminal no contact details can be asked, so the report goes with empty ones.
        if (sendUnasked)
            SendReport(installer, view, text, {});
        return;
    }
    if (!AskYesNoOnTerminal(Tr("Send log of error (no sensitive information transferred)")))
        return;
    // When no contact details come back, no report is sent.
    if (const std::optional<ContactDetails> contact = AskContactDetails())
        SendReport(installer, view, text, *contact);
}
