/*
 * Maps a step code to the page changes it brings, filling only the fields that step changes, and
 * carries the Loader attempt count. A LoaderAttempt step names the attempt and raises the count,
 * an InstallLoaders step sets it back to 0, and every other code passes it through.
 */
#include "engine/StepTexts.h"

#include "engine/Translate.h"

#include <cstdio>

namespace {

std::string LoaderTask(int loaderAttempt) {
    std::string task = Tr("Installing Telvane Loaders");
    // The count is zero-based and the first attempt gets no suffix; a held count of 1 shows "
    // (attempt 2)".
    if (loaderAttempt > 0) {
        char attempt[64];
        // The translated text is the format, and the result is cut to fit the 64-byte buffer.
        std::snprintf(attempt, sizeof attempt, Tr(" (attempt %i)").c_str(), loaderAttempt + 1);
        task += attempt;
    }
    return task;
}

}  // namespace

StepPresentation PresentStep(int code, int loaderAttempt) {
    StepPresentation p;
    p.loaderAttempt = loaderAttempt;
    switch (code) {
        case StepCode::TransferPackage:
            p.task = Tr("Transferring Package");
            p.stepLabel = Tr("Step:");
            p.step = Tr("Connecting to server");
            p.currentLabel = Tr("Current File:");
            p.overallLabel = Tr("Overall Progress:");
            p.remaining = Tr("Calculating...");
            break;
        case StepCode::InstallLocally:
            p.task = Tr("Unpacking files");
            p.currentLabel = Tr("Current File:");
            p.overallLabel = Tr("Overall Progress:");
            break;
        case StepCode::RemoveRemote:
        case StepCode::RemoveLocal:
            p.task = Tr("Removing partial installation");
            p.step = Tr("Connecting to server");
            // Removal hides the byte-count texts and turns Cancel back on; every other code leaves
            // enableCancel false.
            p.showProgressTexts = false;
            p.enableCancel = true;
            break;
        case StepCode::InstallLoaders:
            p.task = Tr("Installing Telvane Loaders");
            p.stepLabel = Tr("Step:");
            // Set to empty strings rather than left unset, so the page clears what the previous
            // step showed.
            p.step = p.speed = p.elapsed = p.remaining = p.currentText = p.overallText = "";
            p.showFileProgress = false;
            p.loaderAttempt = 0;
            break;
        case StepCode::CreateFolders:
            p.task = Tr("Creating package folder structure on server");
            p.showSpeedAndTimes = false;
            p.showFileProgress = false;
            break;
        case StepCode::UploadArchive:
            p.task = Tr("Uploading package archive");
            p.showFileProgress = true;
            p.showOverallProgress = true;
            break;
        case StepCode::LoaderAttempt:
            // Named from the held count before it is raised. Example: held 0 gives the plain task
            // and returns 1; held 1 gives " (attempt 2)" and returns 2.
            p.task = LoaderTask(loaderAttempt);
            p.loaderAttempt = loaderAttempt + 1;
            break;
        case StepCode::ConnectToVendor:
            p.step = Tr("Establishing connection to Telvane");
            break;
        case StepCode::ServerToServer:
            p.step = Tr("Transferring Loaders from Telvane to target server");
            break;
        // The Loader files travel over the single (overall) bar.
        case StepCode::DownloadLoaders:
            p.overallLabel = Tr("Download Progress:");
            p.step = Tr("Downloading Loaders to local machine");
            break;
        case StepCode::UploadLoaders:
            p.overallLabel = Tr("Upload Progress:");
            p.step = Tr("Uploading Loaders to target server");
            break;
        case StepCode::SetPermissions:
            p.task = Tr("Setting package file and folder permissions");
            p.showSpeedAndTimes = false;
            p.showFileProgress = false;
            break;
        // An unknown code returns nothing to change and the count as given.
        default:
            break;
    }
    return p;
}
