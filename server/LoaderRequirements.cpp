/*
 * Decides whether the application can run with the server's Loader support. It passes at once when
 * there is no web server or no encoded files. It also passes when Loaders are present and either
 * recent enough or the catalogue's allBinary is set. Otherwise the probe's findings are checked
 * for anything that rules out run-time loading. The first reason found is logged and sent to the
 * page; with none, the supplied callback decides.
 */
#include "server/LoaderRequirements.h"

#include "engine/Installer.h"
#include "engine/Translate.h"

namespace {

constexpr int kAssessmentStep = 5;
constexpr int kServerErrorKind = 5;

// Loaders from 2.4 on run every package.
bool RecentEnough(const ServerCaps& caps) { return caps.loaderMajor > 2 || (caps.loaderMajor == 2 && caps.loaderMinor > 3); }

// Why run-time loading cannot work here, in the order the checks are made;
// empty when nothing stands in the way.
std::string Refusal(const ServerCaps& caps) {
    const std::string needed = Tr("This application requires installation of the Telvane Loaders\nin order to be run.\n\n");
    const std::string notify = Tr("Please notify the server administrator of this issue.");
    // Only the first blocking reason is returned. A thread-safe server without CGI that also has
    // 'dl' disabled is told only about threading.
    if (!caps.extensionDirExists)
        return needed + WithValue(Tr("The directory set for the extension_dir entry in the php.ini file\nmay not exist, "
                                     "and run time loading will not be possible.\n\nThe system administrator should "
                                     "create the directory:\n%s\nor install the Loader in the php.ini file."),
                                  caps.extensionDir);
    // The CGI flag alone lets a thread-safe server past this check.
    if (caps.threadSafe && !caps.cgi)
        return needed + Tr("Your web server appears to have threading support.\n") +
               Tr("Run-time loading is only possible on threaded web servers\nif using the CGI, FastCGI or CLI "
                  "interface.\n\n") +
               Tr("The server administrator needs to add Loader\nsupport to the php.ini file.");
    if (!caps.dlAvailable)
        return needed + Tr("The function 'dl' is disabled in the web server's php.ini file.\n") +
               Tr("Run-time loading requires use of this function.\n\n") +
               Tr("The server administrator either needs to enable 'dl',\nor add Loader support to the php.ini file.");
    if (caps.debugBuild)
        return needed + Tr("Your PHP installation appears to be built with debugging support.\n") +
               Tr("This is incompatible with Telvane Loaders.\n\n") + notify;
    if (caps.safeMode)
        return needed + Tr("PHP safe mode is enabled and run time loading will not be possible.\n\n") +
               Tr("The server administrator needs to add Loader support\nto the php.ini file.") + notify;
    if (caps.dbgInstalled)
        return needed + Tr("The 'dbg' debugger is installed as a PHP extension.\n") +
               Tr("This module is incompatible with the Telvane Loader extension.\n") + notify;
    if (caps.sourceGuardianInstalled)
        return needed + Tr("Source Guardian is installed as a PHP extension.\n") +
               Tr("This module is incompatible with the Telvane Loader extension.\n") + notify;
    return {};
}

// Refusals are sent with offerLog false, unlike the transfer errors that LoaderJob::Message sends.
bool Refuse(Installer& installer, const std::string& text) {
    installer.Log(text + "\n");
    installer.stepProgress.OnMessage(kServerErrorKind, text, false, false, -1);
    return false;
}

}  // namespace

bool CheckLoaderRequirements(Installer& installer, const std::function<bool()>& installLoaders) {
    // These cases return true without showing the assessment step or calling installLoaders.
    if (!installer.useWebServer || !installer.catalogue.hasEncodedFiles)
        return true;
    const ServerCaps caps = installer.serverCaps;
    // For example, Loader 2.3 passes only with allBinary set, while 2.4 or 3.0 pass either way.
    // With Loaders absent, the assessment always runs.
    if (caps.loadersPresent && (installer.catalogue.allBinary || RecentEnough(caps)))
        return true;
    installer.stepProgress.OnStep(kAssessmentStep);
    if (const std::string refusal = Refusal(caps); !refusal.empty())
        return Refuse(installer, refusal);
    // Run-time loading can work: the Loaders are to be fetched and placed.
    return installLoaders();
}
