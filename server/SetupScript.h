// Commands to the setup script in the work folder. Every request carries
// the run's key, which the script checks before it does anything; replies
// are the bodies the server sent, whatever their HTTP status.
#pragma once

#include "engine/InstallSettings.h"
#include "transport/CurlClient.h"
#include "transport/SetupScriptChannel.h"

#include <string>

class SetupScript final : public SetupScriptChannel {
public:
    SetupScript(const InstallSettings& settings, const std::string& fileName, const std::string& key);

    // Sends `query` ("?cmd=..."); on success `reply` holds the body. Retried
    // up to three times when told.
    CURLcode Send(const std::string& query, std::string& reply, bool retry = true) override;
    // Sends `query` on a connection of its own, closed afterwards; `progress`
    // sees the reply arrive (the bytes so far are in Client().Buffer()) and
    // may stop it. `reply` holds the body on success.
    CURLcode Stream(const std::string& query, CTransferProgress* progress, std::string& reply);
    // The reply to `query`, or empty when the request failed.
    std::string Ask(const std::string& query);

    // The script's address without credentials, for log lines.
    const std::string& DisplayURL() const override { return displayUrl_; }
    std::string LastErrorText() const override { return client_.GetErrorText(); }
    CCurlClient& Client() { return client_; }

private:
    CCurlClient client_;
    std::string url_;
    std::string displayUrl_;
};
