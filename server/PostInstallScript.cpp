/*
 * Requests the package's non-interactive post-install script once. It marks stepDone entry 3 when
 * there is no script or when the request succeeded.
 */
#include "server/PostInstallScript.h"

#include "engine/Installer.h"
#include "engine/Translate.h"
#include "engine/UrlText.h"
#include "server/ScriptUrls.h"
#include "transport/CurlClient.h"

namespace {

constexpr std::size_t kPostInstallRun = 3;  // stepDone entry
constexpr int kServerErrorKind = 5;

}  // namespace

bool RunPostInstallScript(Installer& installer) {
    const std::string& script = installer.catalogue.postInstallScript;
    if (script.empty()) {
        installer.stepDone[kPostInstallRun] = true;
        return true;
    }
    const InstallSettings settings = installer.Settings();
    // These cases return true but leave entry 3 unset, unlike an empty script.
    if (installer.catalogue.interactivePostInstall || !settings.useWebServer)
        return true;
    const std::string language = installer.TextLanguage();
    // A raw space would not reach the server (the transfer library refuses it).
    const std::string path =
        EscapeSpaces(settings.packageFolderName + "/" + script) + (language.empty() ? "" : "?locale=" + language);
    installer.Log("Executing non-interactive post-install script at " + HTTPBaseURL(settings, false) + path + "\n");
    CCurlClient client;
    std::string reply;
    if (client.Get(HTTPBaseURL(settings, true) + path, reply, true) != CURLE_OK) {
        const std::string text = Tr("Unable to execute post-install script:\n") + client.GetErrorText();
        installer.Log(text + "\n");
        installer.stepProgress.OnMessage(kServerErrorKind, text, false, false, -1);
        return false;
    }
    installer.stepDone[kPostInstallRun] = true;
    return true;
}
