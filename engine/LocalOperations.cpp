/*
 * Carries out the installer's actions for a target on the local disk. Unpacking goes to
 * InstallLocally and file removal to RemoveLocalFiles, both given the worker so that its stops and
 * pauses reach them. The upload, HTTP test and config-file actions do nothing and return false.
 * The two web-server steps succeed only when no web server is in use. Folder deletions go through
 * DeleteTreeInTarget, which logs what failed.
 */
#include "engine/LocalOperations.h"

#include "engine/CheckListener.h"
#include "engine/Installer.h"
#include "engine/LocalInstallation.h"
#include "engine/LocalRemoval.h"
#include "engine/LocalWorkFolders.h"
#include "engine/Translate.h"
#include "engine/WorkFolders.h"

namespace {

// Codes handed to the progress faces: the step announced before a removal walk, and the message
// kinds for a web-server step that cannot run and for a tidy that left items behind.
constexpr int kRemovalStep = 4;
constexpr int kServerErrorKind = 5;
constexpr int kTidyWarningKind = 6;

// The work path fills the first translated sentence, and the advice follows as a separate
// translation appended after it.
std::string TidyWarning(const std::string& workPath) {
    return WithValue(Tr("It was not possible to delete some temporary files or folders\nin the server's working "
                        "folder '%s'.\n\n"),
                     workPath) +
           Tr("You may need to delete these items manually.\n");
}

}  // namespace

// A local target has nothing to upload, so this returns false with no message.
bool LocalOperations::UploadPackage(InstallerWorkerThread&) { return false; }

bool LocalOperations::InstallLocally(InstallerWorkerThread& worker) { return ::InstallLocally(installer_, worker); }

void LocalOperations::PreInstallCheck(InstallerWorkerThread& worker) {
    const InstallSettings settings = installer_.Settings();
    CCheckListener* listener = worker.arguments().checkListener;
    std::string error;
    std::string logText;
    // The three steps run in order and the first failure skips the rest; error then holds that
    // step's text.
    if (!CreateLocalWorkFolders(installer_, settings, error) || !UploadLocalTestFile(installer_, settings, error) ||
        !WriteLocalScriptFiles(installer_, settings, error, logText)) {
        // The log prefers the fuller text the script step may leave in logText, while the listener
        // gets only error.
        installer_.Log((logText.empty() ? error : logText) + "\n");
        if (listener)
            listener->OnCheckFailed(error);
        return;
    }
    // A local target has no web folder to look for.
    if (listener) {
        listener->OnUtilitiesUploaded();
        listener->OnCheckDone(false);
    }
}

bool LocalOperations::RemoveInstallation(InstallerWorkerThread& worker) {
    const InstallSettings settings = installer_.Settings();
    if (settings.workPath.empty())
        return true;  // nothing was ever made
    // Before the actions page reports, nothing was installed yet.
    bool filesRemoved = true;
    if (installer_.listener.IsSet()) {
        bool stopped = false;
        filesRemoved = RemoveInstalledFiles(worker, stopped);
        if (stopped)
            return true;  // the work folders stay for the next attempt
    }
    // Both deletions run before the results are combined, so they happen even after a failed file
    // removal; the action succeeds only if all three parts do.
    const bool serverFilesRemoved = DeleteServerFiles();
    const bool createdRemoved = DeleteCreatedFiles(settings, true);
    return filesRemoved && serverFilesRemoved && createdRemoved;
}

bool LocalOperations::RemoveInstalledFiles(InstallerWorkerThread& worker, bool& stopped) {
    // Announces the removal step on the face that RemoveLocalFiles then reports to.
    installer_.removalProgress.OnStep(kRemovalStep);
    stopped = false;  // a stopped walk still lets the created folders go
    return RemoveLocalFiles(installer_, worker, &installer_.removalProgress);
}

bool LocalOperations::DeleteCreatedFiles(const InstallSettings& settings, bool all) {
    // all is true from a removal and false from a tidy; DeleteLocalCreatedFiles decides what the
    // false case spares.
    return DeleteLocalCreatedFiles(installer_, settings, all);
}

bool LocalOperations::InstallLoaders(InstallerWorkerThread&) {
    return SkipWithoutWebServer(Tr("Installing the Loaders needs the server layer's web server steps."));
}

void LocalOperations::Tidy(InstallerWorkerThread&) {
    const InstallSettings settings = installer_.Settings();
    installer_.Log("Starting tidy\n");
    // The server files' result is not looked at, so only the created files' deletion decides
    // whether the warning is shown; the loader folder is closed either way.
    DeleteServerFiles();
    const bool deleted = DeleteCreatedFiles(settings, false);
    CloseLoaderFolder(settings);
    if (deleted)
        return;
    installer_.Log("Can't delete temp files.\n");
    installer_.stepProgress.OnMessage(kTidyWarningKind, TidyWarning(settings.workPath), false, false, -1);
}

bool LocalOperations::TestHTTPSettings(InstallerWorkerThread&) { return false; }

bool LocalOperations::RetrieveConfigFiles(InstallerWorkerThread&) { return false; }

bool LocalOperations::SaveConfigFiles(InstallerWorkerThread&) { return false; }

bool LocalOperations::RunPostInstallScript(InstallerWorkerThread&) {
    return SkipWithoutWebServer(
        Tr("Running the post-installation script needs the server layer's web server steps."));
}

// Without a web server the step has nothing to do and counts as done; with one, this layer cannot
// do it, so it logs the text, shows it with kind 5 and returns false.
bool LocalOperations::SkipWithoutWebServer(const std::string& text) {
    if (!installer_.Settings().useWebServer)
        return true;
    installer_.Log(text + "\n");
    installer_.stepProgress.OnMessage(kServerErrorKind, text, false, false, -1);
    return false;
}

bool LocalOperations::DeleteLeftWorkFolder() {
    const std::string path = installer_.LeftWorkPath();
    if (path.empty())
        return true;
    if (!DeleteTreeInTarget(path))
        return false;
    // Cleared only after the tree is gone, so a failed deletion keeps the name for a later try.
    installer_.leftWorkDirName.clear();
    return true;
}

bool LocalOperations::DeleteLoaderFolder() { return DeleteTreeInTarget(WorkFoldersOf(installer_.Settings()).loader); }

bool LocalOperations::DeleteTreeInTarget(const std::string& relative) {
    if (DeleteFolderTree(installer_.Settings(), relative))
        return true;
    installer_.Log("Could not delete " + relative + " with all it holds.\n");
    return false;
}

bool LocalOperations::DeleteFolderTree(const InstallSettings& settings, const std::string& relative) {
    return DeleteLocalFolderTree(installer_, settings, relative);
}
