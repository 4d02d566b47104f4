/*
 * Turns how a transfer ended into one FtpCondition, then into a translated message. A fixed table
 * keyed by libcurl result gives the first answer; ConditionOf then splits the login-denied and
 * time-out rows using the reply code and the answered command. A result missing from the table
 * becomes Other.
 */
#include "transport/FtpConditions.h"

#include "engine/Translate.h"

#include <algorithm>
#include <iterator>

namespace {
// One table row; several results may share a condition, but only the first row for a given result
// is ever used, because the lookup stops at the first match.
struct ResultCondition {
    CURLcode result;
    FtpCondition condition;
};

// libcurl 7.88 results; the two ambiguous ones are refined in ConditionOf.
constexpr ResultCondition resultConditions[] = {
    {CURLE_OK, FtpCondition::Ok},
    {CURLE_COULDNT_RESOLVE_HOST, FtpCondition::HostUnknown},
    {CURLE_COULDNT_CONNECT, FtpCondition::CannotConnect},
    {CURLE_REMOTE_ACCESS_DENIED, FtpCondition::AccessDenied},  // CWD refused
    {CURLE_LOGIN_DENIED, FtpCondition::AccessDenied},          // refined by the command answered
    {CURLE_OPERATION_TIMEDOUT, FtpCondition::TimedOut},        // refined by the reply code
    {CURLE_RECV_ERROR, FtpCondition::ReceiveError},
    {CURLE_QUOTE_ERROR, FtpCondition::CommandRefused},
    {CURLE_UPLOAD_FAILED, FtpCondition::FileRefused},          // STOR refused
    {CURLE_FTP_COULDNT_RETR_FILE, FtpCondition::FileRefused},  // RETR refused
    {CURLE_REMOTE_FILE_NOT_FOUND, FtpCondition::FileRefused},  // RETR or LIST answered 550
    {CURLE_ABORTED_BY_CALLBACK, FtpCondition::Aborted},
};

// Splits CURLE_LOGIN_DENIED by the command the failing reply answered: after PASS it is the
// password; after USER with any code but 530 it is the user name. A USER reply of 530, or any
// other command, stays AccessDenied. Example: USER answered with 331 gives UnknownUser.
FtpCondition RefineLoginDenied(const TransferOutcome& outcome) {
    if (outcome.answeredCommand == "PASS") {
        return FtpCondition::PasswordIncorrect;
    }
    if (outcome.answeredCommand == "USER" && outcome.responseCode != 530) {
        return FtpCondition::UnknownUser;
    }
    return FtpCondition::AccessDenied;
}
}  // namespace

FtpCondition ConditionOf(const TransferOutcome& outcome) {
    // Linear search by result code; the table is small and is searched once per failed transfer.
    const auto* entry = std::find_if(std::begin(resultConditions), std::end(resultConditions),
                                     [&](const ResultCondition& row) { return row.result == outcome.result; });
    if (entry == std::end(resultConditions)) {
        return FtpCondition::Other;
    }
    switch (entry->condition) {
        // This row is shared by CURLE_REMOTE_ACCESS_DENIED, which is returned as it is, and
        // CURLE_LOGIN_DENIED, which is refined by the answered command.
        case FtpCondition::AccessDenied:
            return outcome.result == CURLE_LOGIN_DENIED ? RefineLoginDenied(outcome) : entry->condition;
        case FtpCondition::TimedOut:
            // libcurl turns every 421 reply into a time-out; a real one has no reply code.
            return outcome.responseCode == 421 ? FtpCondition::RefusedByServer : FtpCondition::TimedOut;
        default:
            return entry->condition;
    }
}

std::string FTPErrorMessage(FtpCondition condition) {
    // Ok, RefusedByServer, CommandRefused, FileRefused, Aborted and Other fall to the default and
    // give an empty string.
    switch (condition) {
        case FtpCondition::HostUnknown:
            return Tr("Unable to resolve host.");
        case FtpCondition::CannotConnect:
            return Tr("Unable to connect to the FTP server.");
        case FtpCondition::AccessDenied:
            // Two pieces are translated separately and joined; the newline belongs to the first
            // piece, so its translation must keep it.
            return Tr("FTP access denied to this folder.\n") +
                   Tr("Please check the folder exists and that you can access it.");
        case FtpCondition::PasswordIncorrect:
            return Tr("FTP password incorrect.");
        case FtpCondition::UnknownUser:
            return Tr("Unknown FTP username.");
        case FtpCondition::TimedOut:
            return Tr("Connection timed out.");
        case FtpCondition::ReceiveError:
            return Tr("A data transfer error occured.\n") + Tr("Perhaps a firewall is blocking the connection?");
        default:
            return {};
    }
}
