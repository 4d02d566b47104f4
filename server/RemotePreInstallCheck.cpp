#include "server/RemotePreInstallCheck.h"

#include "engine/CheckListener.h"
#include "engine/Installer.h"
#include "engine/InstallerWorkerThread.h"
#include "server/ScriptFiles.h"
#include "server/WebFolderSearch.h"
#include "transport/CheckFailureText.h"
#include "transport/CurlClient.h"
#include "transport/FtpCapabilityTest.h"
#include "transport/RemoteWorkFolders.h"

namespace {

constexpr int kStepNetworkSettings = 80;
constexpr int kStepWorkFolder = 81;
constexpr int kStepUtilityFile1 = 82;
constexpr int kStepUtilityFile2 = 83;

// Stands in when the worker was started without a listener: the check still
// leaves the server as it would, it just has nobody to tell.
class UnheardCheckListener final : public CCheckListener {
public:
    void OnCheckProgress(int) override {}
    void OnCheckDone(bool) override {}
    void OnCheckFailed(const std::string&) override {}
    void OnUtilitiesUploaded() override {}
};

// Logs `logText` and reports the failure with `error`, in the words of the
// transfer's condition where it has some.
void Fail(const CheckContext& check, const std::string& error, const std::string& logText) {
    check.installer.Log(logText + "\n");
    check.listener.OnCheckFailed(CheckFailureText(check.client.Condition(), error));
}

bool PassCapabilityTest(const CheckContext& check) {
    std::string error;
    bool capabilityFailure = false;
    bool silent = false;
    if (TestFTPCapabilities(check, error, capabilityFailure, silent))
        return true;
    if (silent)
        return false;
    const FtpCondition condition = check.client.Condition();
    check.listener.OnCheckFailed(capabilityFailure
                                     ? CapabilityFailureText(check.installer.serverCaps, condition, error)
                                     : CheckFailureText(condition, check.client.GetErrorText()));
    return false;
}

// Everything up to the utility files in the work folder; reports its own
// failures.
bool RunFtpStages(const CheckContext& check) {
    check.listener.OnCheckProgress(kStepNetworkSettings);
    if (!PassCapabilityTest(check))
        return false;

    check.listener.OnCheckProgress(kStepWorkFolder);
    std::string error;
    std::string lastResponse;
    if (!CreateWorkFolders(check.installer, check.settings, check.client, error, lastResponse)) {
        check.installer.Log(error + "\n");
        Fail(check, error, lastResponse);
        return false;
    }
    // The server probe asks the web server about it later; a failure here
    // only costs that answer, and is logged where it happens.
    CreateModeTestFolder(check.installer, check.settings, check.client);

    check.listener.OnCheckProgress(kStepUtilityFile1);
    if (UploadTestFile(check.installer, check.settings, check.client, true, error) != CURLE_OK) {
        Fail(check, error, error);
        return false;
    }

    check.listener.OnCheckProgress(kStepUtilityFile2);
    std::string logText;
    if (!WriteUtilityFile2(check.installer, check.settings, check.client, error, logText)) {
        Fail(check, error, logText.empty() ? error : logText);
        return false;
    }
    return true;
}

}  // namespace

void RunRemotePreInstallCheck(Installer& installer, InstallerWorkerThread& worker) {
    UnheardCheckListener unheard;
    CCheckListener& listener = worker.arguments().checkListener ? *worker.arguments().checkListener : unheard;
    const InstallSettings settings = installer.Settings();
    CCurlClient client;
    // A client without a handle fails its first operation, which the test
    // then reports.
    client.Open();
    const bool uploaded = RunFtpStages({installer, settings, worker, listener, client});
    client.Close();
    if (!uploaded)
        return;
    listener.OnUtilitiesUploaded();
    FindWebFolder(installer, worker, listener);
}
