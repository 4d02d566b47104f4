/*
 * Runs the setup script's transfer-loader command as a streamed request, repeating it as the user
 * decides. Before the first attempt, the download file is listed among the FTP-created files. Each
 * pass builds a new SetupScript, whose client buffer StreamedProgress reads for progress, then
 * logs the reply and sorts the outcome. The outcome is one of: a user stop, an extraction error, a
 * transport failure, an installer failure, success, or a missing script. The last two failures and
 * a missing script ask the user, and any answer but cancel starts another pass.
 */
#include "server/ServerToServerTransfer.h"

#include "engine/Installer.h"
#include "engine/Translate.h"
#include "engine/UrlText.h"
#include "server/LoaderCompatibility.h"
#include "server/LoaderJob.h"
#include "server/ScriptReplies.h"
#include "server/SetupScript.h"

#include <cstdio>

namespace {

constexpr int kServerTransferStep = 129;
constexpr int kServerErrorKind = 5;

// The setup script's download file: named after the host it fetches from.
std::string DownloadFileName(const std::string& host) { return host + ".tmp"; }

// Passes the newest "(received/total)" group of the reply on as the
// transfer's progress; the worker's stop request ends the transfer.
class StreamedProgress final : public CTransferProgress {
public:
    StreamedProgress(CCurlClient& client, Installer& installer, InstallerWorkerThread& worker)
        : client_(client), installer_(installer), worker_(worker) {}

    // The curl figures are ignored. Progress comes from the newest "(received/total)" group in the
    // bytes so far, and the stop request is checked before and after reporting; a nonzero return
    // stops the transfer.
    unsigned char OnProgress(double, double, double, double, const std::string&, int, int) override {
        if (!worker_.Checkpoint())
            return 1;
        const std::optional<StreamedCount> count = LastStreamedCount(client_.Buffer());
        if (!count)
            return 0;
        installer_.stepProgress.OnTransferProgress(kServerErrorKind, 0, count->received, 0, count->total,
                                                   count->received, installer_.loaderLabel, 1, 1);
        return worker_.Checkpoint() ? 0 : 1;
    }

private:
    CCurlClient& client_;
    Installer& installer_;
    InstallerWorkerThread& worker_;
};

}  // namespace

bool TransferServerToServer(LoaderJob& job, const std::string& host, int attempt, std::string& reply,
                            std::string& error) {
    Installer& installer = job.installer;
    job.Step(kServerTransferStep);
    // The host goes in as given, the work path in its escaped form; only the package folder is
    // form-encoded.
    const std::string query = "?cmd=transfer-loader&domain=" + host + "&work-dir=" + job.settings.workPathEscaped +
                              "&attempt=" + std::to_string(attempt) +
                              "&package-folder=" + FormValueEncode(job.settings.packageFolderName);
    const std::string& scriptName = installer.catalogue.SetupScript.name;
    // Listed by its plain path, as every file the run placed.
    const std::string downloadFile = job.settings.workPath + "/tmp/" + DownloadFileName(host);
    // Registered before the request so that it is listed even if the run ends mid-transfer; host
    // "h" gives workPath + "/tmp/h.tmp".
    installer.AddFtpCreatedFile(downloadFile, true);

    for (;;) {
        SetupScript script(job.settings, scriptName, installer.setupKey);
        StreamedProgress progress(script.Client(), installer, job.worker);
        reply.clear();
        const CURLcode result = script.Stream(query, &progress, reply);
        if (result != CURLE_OK)
            reply = script.Client().Buffer();  // what arrived before it ended
        const std::string failure = script.LastErrorText();
        const std::string display = script.DisplayURL() + query;
        char heading[80];
        std::snprintf(heading, sizeof heading, "SERVER TO SERVER TRANSFER REPORT, attempt %i::\n", attempt);
        installer.Log(heading + reply + "\n\n");

        if (result == CURLE_ABORTED_BY_CALLBACK) {
            // Only the web server may delete what it was downloading.
            installer.serverCreatedFiles.push_back(DownloadFileName(host));
            error = kTransferStopped;
            return true;
        }
        // Checked before the result code, so an extraction error counts even when the stream
        // broke. The user is shown it here, hence kAlreadyReported.
        if (reply.find("TAR ERROR") != std::string::npos) {
            error = Tr("An unexpected error occured during extraction of the Loaders\non the remote server.\n") +
                    Tr("After closing this dialog an alternative method will be tried.\n");
            job.SetOtherRouteDue(true);
            job.Message(error, true);
            error = kAlreadyReported;
            return false;
        }
        std::string retryText;
        if (result != CURLE_OK) {
            retryText = Tr("An error occured in calling the PHP setup script on the remote server:\n") + display +
                        "\n(" + failure + ").\n" + Tr("Clicking Cancel will use an alternative method.\n");
        } else if (reply.find("INSTALLER-FAIL") != std::string::npos) {
            // Unavailable Loaders return a compatibility message without marking another route as
            // due.
            if (reply.find("LOADERS NOT AVAILABLE") != std::string::npos) {
                error = LoaderCompatibilityMessage(installer.serverCaps, attempt);
                return false;
            }
            error = Tr("A problem occured during Loader installation.\n") +
                    Tr("An alternative Loader transfer method will be tried.\n");
            installer.Log("Server to server transfer error. PHP response:\n" + reply + "\n");
            job.SetOtherRouteDue(true);
            return false;
        } else if (reply.find("404 Not Found") == std::string::npos) {
            // Success needs a clean transfer, no failure marker and no error page in the reply.
            installer.RemoveFtpCreatedFile(downloadFile);  // the script deleted it
            return true;
        } else {
            retryText = Tr("PHP setup script not found on the remote server.\n") + display + "\n" +
                        Tr("Clicking Cancel will use an alternative method.\n");
        }
        // The other route is marked due before asking, matching the question's Cancel wording. Any
        // other answer loops with a new script and connection.
        job.SetOtherRouteDue(true);
        if (job.worker.WaitForAnswer(installer.stepProgress, kServerErrorKind, retryText, true) == kAnswerCancel) {
            error = kAlreadyReported;
            return false;
        }
    }
}
