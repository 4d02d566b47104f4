// How the actions page shows a worker's error message: in the error dialog,
// with the one-time offer to send the log and, where offered, Retry for the
// worker that waits.
#pragma once

class Installer;
class wxWindow;
struct ActionMessage;

// Shows `message` in the error dialog and sends an error report when the
// user asks for one. A message that offers Retry hands the user's choice to
// the waiting worker; the result is then false for Retry (the worker goes
// on) and true for Cancel. Without Retry the result is true.
bool ShowErrorMessage(wxWindow* parent, Installer& installer, const ActionMessage& message);
