/*
 * Keeps two process-wide marks as atomics, and exchange lets exactly one caller, on any thread,
 * find each mark unset.
 */
#include "engine/ReportOffer.h"

#include "engine/Translate.h"
#include "package/VendorEndpoints.h"

#include <atomic>

namespace {
std::atomic<bool> questionAppended{false};
std::atomic<bool> errorShown{false};
}  // namespace

std::string ErrorTextWithLogQuestion(const std::string& text, bool offerLog) {
    std::string shown = text;
    // The mark is consumed only when this message offers the log, because of the short-circuit.
    if (offerLog && !questionAppended.exchange(true))
        shown += "\n\n" + Tr("Would you like to send a log of this setup procedure\nto the provider of this installer "
                             "in order to report this event?");
    return shown + "\n";
}

// Every call sets the mark, so the first error shown takes it even when it does not offer the log.
bool ErrorShownOffersLog(bool offerLog) { return !errorShown.exchange(true) && offerLog; }

std::string ReportFailureText(const std::string& mailerUrl, const std::string& logFileName) {
    return WithValue(Tr("There was a problem sending the error report to:\n%s"), mailerUrl) + "\n\n" +
           WithValue(Tr("This application will now open Explorer to show the folder\ncontaining the log file "
                        "'%s'\n\n"),
                     logFileName) +
           Tr("Please email this file to ") + vendor::SupportEmail();
}

void ResetReportOffer() {
    questionAppended = false;
    errorShown = false;
}
