/*
 * Builds script addresses by plain concatenation of the HTTP URL, the work path and the file name,
 * escaping spaces in each part and fully escaping the user name and password. Also reads the
 * scripts' yes/no replies.
 */
#include "server/ScriptUrls.h"

#include "engine/UrlText.h"

#include <algorithm>
#include <cctype>

std::string HTTPBaseURL(const InstallSettings& settings, bool withCredentials) {
    if (!withCredentials || settings.httpUser.empty())
        return EscapeSpaces(settings.httpUrl);
    const std::size_t scheme = settings.httpUrl.find("://");
    if (scheme == std::string::npos || scheme + 3 == settings.httpUrl.size())
        return {};
    return settings.httpUrl.substr(0, scheme) + "://" + EscapeURLPart(settings.httpUser) + ":" +
           EscapeURLPart(settings.httpPassword) + "@" + EscapeSpaces(settings.httpUrl.substr(scheme + 3));
}

std::string ScriptURL(const InstallSettings& settings, const std::string& fileName, bool withCredentials) {
    return HTTPBaseURL(settings, withCredentials) + EscapeSpaces(settings.workPath) + "/" + EscapeSpaces(fileName);
}

std::string LoaderTestURL(const InstallSettings& settings, const std::string& fileName, bool escapeName) {
    // Unlike ScriptURL, this uses the precomputed escaped work path, always adds credentials, and
    // takes the name as given unless escapeName is set.
    return HTTPBaseURL(settings, true) + settings.workPathEscaped + "/" + (escapeName ? EscapeURLPart(fileName) : fileName);
}

std::string WebHost(const std::string& httpUrl) {
    const std::size_t scheme = httpUrl.find("://");
    if (scheme == std::string::npos)
        return {};
    const std::size_t start = scheme + 3;
    const std::size_t end = httpUrl.find('/', start);
    return httpUrl.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool ParseFlagReply(const std::string& reply) {
    if (reply == "1")
        return true;
    std::string lowered = reply;
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered == "yes" || lowered == "on" || lowered == "true";
}
