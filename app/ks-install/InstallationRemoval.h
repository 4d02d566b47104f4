// The removal of an installation (action 3) run to its end, for a cancelled
// run and for ks-install --remove.
#pragma once

#include "engine/CleanupListener.h"
#include "engine/Installer.h"
#include "engine/InstallerWorkerThread.h"

#include <atomic>
#include <utility>

// Where the removal ends up; told by its worker as it ends.
class RemovalOutcome : public CleanupListener {
public:
    void OnCleanupDone(bool result) override { removed_ = result; }
    bool Removed() const { return removed_; }

private:
    std::atomic<bool> removed_{false};
};

// Starts the removal, lets `takeReports` take the workers' reports until
// none runs, and tells whether all of it went.
template <typename TakeReports>
bool RunInstallationRemoval(Installer& installer, TakeReports takeReports) {
    RemovalOutcome outcome;
    ActionArguments arguments;
    arguments.cleanupListener = &outcome;
    if (!installer.StartAction(kActionRemoveInstallation, std::move(arguments)))
        return false;
    takeReports();
    installer.WaitForWorkers();  // the outcome is told as the worker ends
    return outcome.Removed();
}
