/*
 * Runs the worker's action on the operations object and reports through the installer's
 * stepProgress. Most successes call OnTaskDone with a fixed code, and ActionSequence and the
 * configuration window switch on that code.
 */
#include "engine/Installer.h"
#include "engine/InstallerOperations.h"

void DispatchAction(Installer& installer, InstallerOperations& operations, InstallerWorkerThread& worker) {
    // A copy taken at the start, so changes to stepDone while the action runs do not affect this
    // run.
    const std::array<bool, 5> stepDone = installer.stepDone;
    ProgressFace& report = installer.stepProgress;
    switch (worker.action()) {
    case kActionUploadPackage:
        report.OnStep(1);
        // When entry 0 is already set, the upload is skipped and reported done at once. The local
        // install below works the same way.
        if (stepDone[0] || operations.UploadPackage(worker))
            report.OnTaskDone(1);
        break;
    case kActionInstallLocally:
        report.OnStep(2);
        if (stepDone[0] || operations.InstallLocally(worker))
            report.OnTaskDone(2);
        break;
    case kActionPreInstallCheck:
        operations.PreInstallCheck(worker);
        break;
    case kActionRemoveInstallation:
        // Removal stores its result on the worker and reports no task-done code here.
        worker.removalResult = operations.RemoveInstallation(worker);
        break;
    case kActionInstallLoaders:
        if (operations.InstallLoaders(worker))
            report.OnTaskDone(5);
        break;
    case kActionTidy:
        operations.Tidy(worker);
        // Tidying reports done no matter what Tidy did.
        report.OnTaskDone(6);
        break;
    case kActionTestHttpSettings:
        if (operations.TestHTTPSettings(worker))
            report.OnTaskDone(7);
        break;
    case kActionRetrieveConfigFiles:
        if (operations.RetrieveConfigFiles(worker))
            report.OnTaskDone(9);
        break;
    case kActionSaveConfigFiles:
        if (operations.SaveConfigFiles(worker))
            report.OnTaskDone(10);
        break;
    case kActionRunPostInstallScript:
        if (operations.RunPostInstallScript(worker))
            report.OnTaskDone(11);
        break;
    default:  // 7 and codes above 10 do nothing
        break;
    }
}
