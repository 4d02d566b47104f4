// What went wrong with a transfer, in the terms the installer reacts to.
// libcurl 7.88 reports some failures under codes that mean something else
// (any 421 reply comes back as a time-out, both kinds of refused login as one
// code), so callers never test raw result codes: they ask for the condition,
// and this file holds the one table that derives it.
#pragma once

#include <curl/curl.h>

#include <string>

enum class FtpCondition {
    Ok,
    HostUnknown,        // the host name could not be resolved
    CannotConnect,      // no connection could be opened (control or data)
    AccessDenied,       // login refused at USER, or the folder cannot be entered
    PasswordIncorrect,  // login refused at PASS
    UnknownUser,        // an unexpected reply to USER
    TimedOut,           // a time limit expired
    RefusedByServer,    // the server answered 421 (too many connections, shutting down)
    ReceiveError,       // data could not be received
    CommandRefused,     // a command after the transfer (MKD, DELE, SITE ...) was refused
    FileRefused,        // the server refused to store or send the file
    Aborted,            // the progress sink asked to stop
    Other,
};

// How a transfer ended: the library's result, the last reply code it reports
// and the verb of the last command sent (the one the last reply answered).
struct TransferOutcome {
    CURLcode result = CURLE_OK;
    long responseCode = 0;
    std::string answeredCommand;
};

FtpCondition ConditionOf(const TransferOutcome& outcome);

// The translated message for the conditions users can act on; empty for the
// others, whose callers show the client's error text instead.
std::string FTPErrorMessage(FtpCondition condition);
