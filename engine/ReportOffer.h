// The offer to send the installer's log with an error report, made once per
// run: the first message that offers the log gets the question appended, and
// only the first error shown may offer it. Both faces (the error dialog and
// ks-install) ask here, so the offer is never made twice in a process.
#pragma once

#include <string>

// The text to show for a message: the first time a message offers the log,
// the question whether to send it is appended. Always ends in "\n".
std::string ErrorTextWithLogQuestion(const std::string& text, bool offerLog);

// Whether the error about to be shown may offer the log: only when its
// message offers it and no error was shown before. Marks an error as shown.
bool ErrorShownOffersLog(bool offerLog);

// What the user is told when the report could not be posted: where it went,
// the log file to send by e-mail instead, and to whom. Translated.
std::string ReportFailureText(const std::string& mailerUrl, const std::string& logFileName);

// Forgets both marks (a test's fresh run).
void ResetReportOffer();
