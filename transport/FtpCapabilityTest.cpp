#include "transport/FtpCapabilityTest.h"

#include "engine/CheckListener.h"
#include "engine/Installer.h"
#include "engine/WorkFolders.h"
#include "transport/ConnectionModeTries.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"
#include "transport/RemoteWorkFolders.h"

namespace {

constexpr int kStepPreviousInstallation = 96;
constexpr int kStepCreateFolders = 85;
constexpr int kStepUpload = 86;
constexpr int kStepOverwrite = 89;
constexpr int kStepDelete = 87;
constexpr int kStepRemoveFolder = 88;

// The ways a data connection is tried while none can be made.
constexpr ConnectionModeTry kUploadAttempts[] = {
    {nullptr, false, 5},
    {"Unable to connect. Firewall problem? Switching mode\n", true, 5},
    {"Unable to connect. Increasing timeout, switching mode\n", false, 15},
    {"Switching mode again, last try.\n", true, 15},
};

class CapabilityTest {
public:
    CapabilityTest(const CheckContext& check, std::string& error, bool& silent)
        : check_(check), installer_(check.installer), client_(check.client), error_(error), silent_(silent),
          base_(FTPFolderURL(check.settings)), caps_(check.installer.serverCaps) {}

    bool Run(bool& capabilityFailure);

private:
    // False, and silent, when the worker is to stop.
    bool GoOn();
    // Steps through the data-connection modes until the test file is up;
    // the mode that worked stays set for every later transfer.
    bool UploadInSomeMode();
    // Records that the server lacks `flag`; always false.
    bool Lacks(bool ServerCaps::*flag, const std::string& logLine);
    void WriteBack();

    const CheckContext& check_;
    Installer& installer_;
    CCurlClient& client_;
    std::string& error_;
    bool& silent_;
    const std::string base_;
    ServerCaps caps_;  // the flags as found so far; written back as a whole set
};

bool CapabilityTest::Run(bool& capabilityFailure) {
    capabilityFailure = false;
    silent_ = false;
    if (client_.FTPCheckDir(base_, "/", true) != CURLE_OK) {
        error_ = client_.GetLastResponse();
        return false;
    }
    capabilityFailure = true;
    check_.listener.OnCheckProgress(kStepPreviousInstallation);
    installer_.packageFolderExists = client_.FTPCheckDir(base_, check_.settings.packageFolderName, true) == CURLE_OK;
    if (!GoOn())
        return false;

    check_.listener.OnCheckProgress(kStepCreateFolders);
    std::string lastResponse;
    if (!CreateWorkFolders(installer_, check_.settings, client_, error_, lastResponse))
        return Lacks(&ServerCaps::ftpCanCreateFolder, "FTP Test : mkdir FAILED. Curl Error: " + error_ + "\n");
    caps_.ftpCanCreateFolder = true;
    if (!GoOn())
        return false;

    check_.listener.OnCheckProgress(kStepUpload);
    if (!UploadInSomeMode())
        return Lacks(&ServerCaps::ftpCanUpload, "FTP Test : upload file FAILED. CURL error: " + error_ + "\n");
    caps_.ftpCanUpload = true;

    // A server that will not overwrite still lets a fresh installation
    // through; only a previous one then needs a warning.
    check_.listener.OnCheckProgress(kStepOverwrite);
    std::string overwriteError;
    caps_.ftpCanOverwrite = UploadTestFile(installer_, check_.settings, client_, true, overwriteError) == CURLE_OK;
    if (!caps_.ftpCanOverwrite)
        installer_.Log("FTP Test : overwrite FAILED\n");
    if (!GoOn())
        return false;

    check_.listener.OnCheckProgress(kStepDelete);
    const std::string testFile = WorkFoldersOf(check_.settings).testFile;
    if (client_.FTPDelete(base_, testFile, true) != CURLE_OK) {
        error_ = client_.GetLastResponse();
        return Lacks(&ServerCaps::ftpCanDelete, "FTP Test : remove file FAILED\n");
    }
    caps_.ftpCanDelete = true;
    installer_.RemoveFtpCreatedFile(testFile);

    check_.listener.OnCheckProgress(kStepRemoveFolder);
    if (!RemoveTmpFolder(installer_, check_.settings, client_)) {
        error_ = client_.GetLastResponse();
        return Lacks(&ServerCaps::ftpCanRemoveFolder, "FTP Test : remove dir FAILED\n");
    }
    caps_.ftpCanRemoveFolder = true;
    WriteBack();
    return true;
}

bool CapabilityTest::GoOn() {
    silent_ = !check_.worker.Checkpoint();
    return !silent_;
}

bool CapabilityTest::UploadInSomeMode() {
    const auto log = [this](const std::string& line) { installer_.Log(line); };
    const ConnectionModeOutcome outcome = TryConnectionModes(kUploadAttempts, client_, log, [this] {
        return UploadTestFile(installer_, check_.settings, client_, false, error_);
    });
    if (outcome == ConnectionModeOutcome::Unreachable)
        installer_.Log("Unable to connect in either active or passive mode.\n");
    return outcome == ConnectionModeOutcome::Connected;
}

bool CapabilityTest::Lacks(bool ServerCaps::*flag, const std::string& logLine) {
    caps_.*flag = false;
    WriteBack();
    installer_.Log(logLine);
    return false;
}

// Only the five capability flags: the chmod probe of the work folders has
// written its own findings into the installer's record meanwhile.
void CapabilityTest::WriteBack() {
    ServerCaps& caps = installer_.serverCaps;
    caps.ftpCanCreateFolder = caps_.ftpCanCreateFolder;
    caps.ftpCanUpload = caps_.ftpCanUpload;
    caps.ftpCanRemoveFolder = caps_.ftpCanRemoveFolder;
    caps.ftpCanDelete = caps_.ftpCanDelete;
    caps.ftpCanOverwrite = caps_.ftpCanOverwrite;
}

}  // namespace

bool TestFTPCapabilities(const CheckContext& check, std::string& error, bool& capabilityFailure, bool& silent) {
    return CapabilityTest(check, error, silent).Run(capabilityFailure);
}
