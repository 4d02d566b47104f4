/*
 * Each object keeps one curl client, with the key header set once, a credentialed URL for requests
 * and a plain one for logs. Stream brackets its request with Open and Close; Ask drops the result
 * code and returns the reply it started empty.
 */
#include "server/SetupScript.h"

#include "server/ScriptUrls.h"

SetupScript::SetupScript(const InstallSettings& settings, const std::string& fileName, const std::string& key)
    : url_(ScriptURL(settings, fileName, true)), displayUrl_(ScriptURL(settings, fileName, false)) {
    client_.httpHeaders = {"X-Setup-Key: " + key};
}

CURLcode SetupScript::Send(const std::string& query, std::string& reply, bool retry) {
    return client_.Get(url_ + query, reply, retry);
}

CURLcode SetupScript::Stream(const std::string& query, CTransferProgress* progress, std::string& reply) {
    client_.Open();
    const CURLcode result = client_.GetWithProgress(url_ + query, progress, reply, true);
    client_.Close();
    return result;
}

std::string SetupScript::Ask(const std::string& query) {
    std::string reply;
    Send(query, reply);
    return reply;
}
