/*
 * Runs one attempt per try, first setting the client's connect timeout and the global FTP mode,
 * and stops at the first success. Only the first try's failure is judged: any condition other than
 * a timeout or a failed connection ends the loop as Refused, while failures of later tries just
 * move on to the next.
 */
#include "transport/ConnectionModeTries.h"

#include "engine/FtpModes.h"
#include "transport/CurlClient.h"

namespace {

bool Unreachable(FtpCondition condition) {
    return condition == FtpCondition::TimedOut || condition == FtpCondition::CannotConnect;
}

}  // namespace

ConnectionModeOutcome TryConnectionModes(std::span<const ConnectionModeTry> tries, CCurlClient& client,
                        const std::function<void(const std::string& line)>& log,
                        const std::function<CURLcode()>& attempt) {
    for (std::size_t i = 0; i < tries.size(); ++i) {
        if (tries[i].logLine)
            log(tries[i].logLine);
        client.connectTimeout = tries[i].connectTimeout;
        SetFTPActiveMode(tries[i].active);
        if (attempt() == CURLE_OK)
            return ConnectionModeOutcome::Connected;
        if (i == 0 && !Unreachable(client.Condition()))
            return ConnectionModeOutcome::Refused;
    }
    // Empty tries, or failures in every later try whatever their condition, end here.
    return ConnectionModeOutcome::Unreachable;
}
