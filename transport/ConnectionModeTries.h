// Getting a data connection through when the first one fails: a firewall may
// block passive data connections, or let connections through only slowly, so
// a caller tries the other mode and longer connect timeouts in turn. The mode
// that worked stays set for the rest of the program.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <span>
#include <string>

class CCurlClient;

struct ConnectionModeTry {
    const char* logLine;  // why this try follows the one before; none for the first
    bool active;
    long connectTimeout;  // seconds
};

enum class ConnectionModeOutcome {
    Connected,
    Refused,      // the server answered and refused: no other mode would help
    Unreachable,  // every try failed to get through
};

// Runs `attempt` under each try in turn until it returns CURLE_OK, writing
// each try's log line first. Only a server that cannot be reached calls for
// another try: one that answers and refuses refuses in every mode.
ConnectionModeOutcome TryConnectionModes(std::span<const ConnectionModeTry> tries, CCurlClient& client,
                        const std::function<void(const std::string& line)>& log,
                        const std::function<CURLcode()>& attempt);
