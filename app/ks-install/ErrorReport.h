// The error report of ks-install: for the first failure whose message offers
// the log, the user may send the log to the provider of the installer.
#pragma once

#include <string>

class Installer;
class TerminalView;

// Shows the message of a failure as the error dialog would. When it may
// offer the log, the report is sent if the user says so on the terminal
// (giving optional contact details), or without a terminal only when
// `sendUnasked`. A report that cannot be sent is reported with the log's
// place, whose folder is opened.
void ShowFailure(Installer& installer, TerminalView& view, const std::string& text, bool offerLog,
                 bool sendUnasked);
