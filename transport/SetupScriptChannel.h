// The one request the upload needs of the setup script on the web server (it
// unpacks the uploaded archive there). The server layer implements it; the
// transport layer only sends through it.
#pragma once

#include <curl/curl.h>

#include <string>

class SetupScriptChannel {
public:
    virtual ~SetupScriptChannel() = default;
    // Sends `query` ("?cmd=..."); on success `reply` holds the body.
    virtual CURLcode Send(const std::string& query, std::string& reply, bool retry) = 0;
    // Why the last request failed, for the log and the user.
    virtual std::string LastErrorText() const = 0;
    // The script's address without credentials, for log lines.
    virtual const std::string& DisplayURL() const = 0;
};
