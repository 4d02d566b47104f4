/*
 * Installs the Loaders. It makes the Loader folder, takes the first of two download hosts whose
 * controller answers "OK", and transfers a build from it. For remote targets, the route is chosen
 * once: server to server, or through this machine over FTP. Each remote attempt is followed by a
 * request for the encoded test script, with the attempt number sent to the host. A local target is
 * unpacked once and not tested.
 */
#include "server/LoaderInstallation.h"

#include "engine/Installer.h"
#include "engine/LocalWorkFolders.h"
#include "engine/Translate.h"
#include "engine/UrlText.h"
#include "engine/WorkFolders.h"
#include "package/VendorEndpoints.h"
#include "server/LoaderDownload.h"
#include "server/LoaderJob.h"
#include "server/ScriptReplies.h"
#include "server/ScriptUrls.h"
#include "server/ServerToServerTransfer.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"
#include "transport/RemoteWorkFolders.h"

namespace {

constexpr int kAttemptStep = 15;
constexpr int kControllerTestStep = 128;
constexpr int kAttempts = 10;
constexpr int kServerErrorKind = 5;
constexpr const char* kClosedMode = "755";

bool ReportTransferError(LoaderJob& job, const std::string& error) {
    // A newline is added only when the text lacks one. The result is always false, so callers can
    // return it directly.
    job.installer.Log("Loader Transfer Error : " + error + (error.ends_with('\n') ? "" : "\n"));
    job.Message(error, true);
    return false;
}

void MakeLoaderFolder(LoaderJob& job) {
    // A local target gets its folder on disk; a remote one gets it through a connection opened
    // just for this.
    if (!job.settings.isRemote) {
        CreateLocalLoaderFolder(job.installer, job.settings);
        return;
    }
    CCurlClient client;
    client.Open();
    CreateLoaderFolder(job.installer, job.settings, client);  // a failure shows in the transfer
    client.Close();
}

}  // namespace

bool InstallLoaders(Installer& installer, InstallerWorkerThread& worker) {
    LoaderJob job(installer, worker);
    const StoppableRelay stoppable(installer.serverProgress, worker);
    MakeLoaderFolder(job);
    // The secondary host is tried only when the primary's controller fails its test. Once a host
    // answers, its transfer result is final.
    const vendor::DownloadHostPair hosts = vendor::DownloadHosts();
    if (TestLoaderController(job, hosts.primary))
        return TransferLoaders(job, hosts.primary);
    if (TestLoaderController(job, hosts.secondary))
        return TransferLoaders(job, hosts.secondary);
    const std::string text = Tr("Unable to connect to the Telvane download site.\n\n") +
                             Tr("Please check your internet connection and try again later.\n");
    installer.Log(text);
    job.Message(text, true);
    return false;
}

bool TestLoaderController(LoaderJob& job, const std::string& host) {
    job.Step(kControllerTestStep);
    const std::string url = "http://" + host + "/loader-controller.php?cmd=test";
    job.installer.Log("Testing loader controller script at URL: " + url + "\n");
    CCurlClient client;
    std::string reply;
    // Only a successful request whose body is exactly "OK" counts.
    return client.Get(url, reply, true) == CURLE_OK && reply == "OK";
}

bool TransferLoaders(LoaderJob& job, const std::string& host) {
    Installer& installer = job.installer;
    const ServerCaps caps = installer.serverCaps;
    // The route is fixed before the loop. It is server to server only when PHP there can write
    // files and open URLs and no earlier failure marked the other route as due. UploadLoaders
    // clearing that mark does not switch the route within this call.
    const bool serverRoute = caps.webCanWrite && caps.urlOpenAllowed && !job.OtherRouteDue();
    installer.Log("Attempting to transfer Loaders from domain " + host +
                  (serverRoute ? " [server --> server]\n" : " [server --> client --> server]\n"));
    installer.loaderDomain = host;
    installer.loaderLabel = "Loader Package";
    std::string reply;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        job.Step(kAttemptStep);
        std::string error;
        if (!job.settings.isRemote)
            // The local web server is not asked: its files are ours to check.
            return InstallLoadersLocally(job, host, attempt, error) || ReportTransferError(job, error);
        const bool transferred = serverRoute ? TransferServerToServer(job, host, attempt, reply, error)
                                             : UploadLoaders(job, host, attempt, error);
        if (!transferred)
            return error == kAlreadyReported ? false : ReportTransferError(job, error);
        if (!error.empty())
            return false;  // the user stopped it
        installer.Log("Loader transfer successful from domain " + host + "\n");
        bool reported = false;
        if (TestLoaders(job, reported)) {
            installer.Log("Loaders worked on attempt " + std::to_string(attempt) + "\n");
            return true;
        }
        // A Cancel in the test's retry prompt ends the job. A reply without a version goes on to
        // the next attempt.
        if (reported)
            return false;
        installer.Log("Loaders transferred, but they did not work [attempt " + std::to_string(attempt) + "]!\n");
    }
    // The installation goes on with the last attempt's Loaders.
    return true;
}

bool TestLoaders(LoaderJob& job, bool& reported) {
    const std::string& name = job.installer.catalogue.LoaderTestScript.name;
    const std::string query = "?cmd=version";
    const std::string display =
        HTTPBaseURL(job.settings, false) + job.settings.workPathEscaped + "/" + EscapeURLPart(name) + query;
    job.installer.Log("Encoded PHP script URL : " + display + "\n");
    for (;;) {
        CCurlClient client;
        std::string reply;
        if (client.Get(LoaderTestURL(job.settings, name, true) + query, reply, true) == CURLE_OK) {
            // A request that went through decides at once. A reply without a parsable version
            // gives false with `reported` unset, which TransferLoaders counts as a build that did
            // not work.
            return ParseLoaderVersionReply(reply).has_value();
        }
        job.installer.Log("Error testing encoded script - " + display + "\n");
        const std::string text =
            Tr("An error occured running a test script on the server:\n") + client.GetErrorText() + "\n";
        // A failed request prompts the user with a message of kind 5. Any answer but Cancel
        // repeats the request with a new client.
        if (job.worker.WaitForAnswer(job.installer.stepProgress, kServerErrorKind, text, true) == kAnswerCancel) {
            reported = true;
            return false;
        }
    }
}

bool SetLoaderFolderPermission(Installer& installer, const InstallSettings& settings, CCurlClient& client) {
    // Nothing to close when this run never came to the Loader folder.
    if (!settings.isRemote || !installer.serverCaps.chmodWorks || installer.loaderFolderState < 0)
        return true;
    client.FTPSetPermission(FTPFolderURL(settings), WorkFoldersOf(settings).loader, kClosedMode, true);
    installer.Log("Set 755 permissions on Loader directory.\n");
    return true;
}
