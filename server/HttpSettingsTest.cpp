/*
 * Checks the HTTP settings by sending cmd=ping to the package's utility script. A reply of exactly
 * "pong" counts as success: the worker's check listener is told, when there is one, and the
 * server's capabilities are probed. Any other outcome sends one message of kind 7.
 * HttpTestFailureText chooses its text from the HTTP status, the package folder and the web host.
 */
#include "server/HttpSettingsTest.h"

#include "engine/CheckListener.h"
#include "engine/Installer.h"
#include "engine/Translate.h"
#include "server/ScriptUrls.h"
#include "server/ServerProbe.h"
#include "transport/CurlClient.h"

namespace {

constexpr int kHttpTestMessage = 7;

}  // namespace

std::string HttpTestFailureText(long status, const std::string& folder, const std::string& webHost) {
    // 401 gives the bare word "ACCESS" rather than a translated sentence.
    if (status == 401)
        return "ACCESS";
    // Any code from 500 to 599, such as 503, is quoted in the message.
    if (status >= 500 && status <= 599)
        return WithValue(Tr("A server error (code %i) was encountered\nwhile testing HTTP settings.\n\n"),
                         std::to_string(status)) +
               Tr("Please check settings, then click Next to try again.");
    if (status == 403)
        return WithValue(Tr("The folder '%s' has been created, but access was denied to the folder\nby the web "
                            "server.\n\n"),
                         folder) +
               Tr("Please check folder permissions on the target web server,\nthen click Next to retry.");
    if (status == 404)
        return WithValue(Tr("A folder '%s' has been created, but cannot be located\non the web server.\n\n"), folder) +
               Tr("Please adjust the URL so that it points to the location\nof the package install folder on the "
                  "web, then click \nNext to retry.");
    // Every other status ends here as a connection failure. That includes 0 when no HTTP answer
    // came, and codes such as 200, 302 or 400.
    return WithValue(Tr("Unable to connect to the host '%s'\n"), webHost) +
           Tr("Please check settings, check whether the server is available,\nand click Next to try again.");
}

bool TestHTTPSettings(Installer& installer, InstallerWorkerThread& worker) {
    const InstallSettings settings = installer.Settings();
    CCurlClient client;
    std::string reply;
    const CURLcode result =
        client.Get(ScriptURL(settings, installer.catalogue.UtilityFile1.name, true) + "?cmd=ping", reply, true);
    // A 200 with any other body, such as an error page, also fails. Its status then selects the
    // "Unable to connect" text.
    if (result == CURLE_OK && reply == "pong") {
        if (CCheckListener* listener = worker.arguments().checkListener)
            listener->OnCheckDone(true);
        ProbeServerCaps(installer);
        return true;
    }
    const long status = client.ResponseCode();  // 0 when no HTTP answer came
    // Without a package folder name, the work path is the folder named in the 403 and 404 texts.
    const std::string folder = settings.packageFolderName.empty() ? settings.workPath : settings.packageFolderName;
    installer.stepProgress.OnMessage(kHttpTestMessage, HttpTestFailureText(status, folder, WebHost(settings.httpUrl)),
                                     false, false, -1);
    return false;
}
