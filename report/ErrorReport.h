// Sending an error report from the windows: the user's contact details, the
// post to the mailer, and where the log is when the post fails.
#pragma once

#include <string>

class Installer;
class wxWindow;

// Asks for contact details and posts `text` with them and the log to the
// package's mailer. True when the mailer took the report. A failure tells
// the user where the log is and opens its folder; Cancel sends nothing and
// shows nothing.
bool SendErrorReport(wxWindow* parent, Installer& installer, const std::string& text);

// Opens the folder that holds the log files with the desktop's file manager.
void OpenLogFolder(const Installer& installer);
