// What every step of the Loader installation works with: the run's context,
// the worker that runs action 4 (its stop request and the user's answers)
// and the connection settings as they stood when the action began.
#pragma once

#include "engine/InstallSettings.h"

#include <string>

class Installer;
class InstallerWorkerThread;

// The transfers' own result texts: the user stopped the transfer, or has
// already been told why it failed.
inline constexpr const char* kTransferStopped = "CURLE_ABORTED_BY_CALLBACK";
inline constexpr const char* kAlreadyReported = "DONE";

struct LoaderJob {
    LoaderJob(Installer& installer, InstallerWorkerThread& worker);

    // Step N of the Loader installation on the page.
    void Step(int step) const;
    // A message of kind 5; `offerLog` lets the user send the log.
    void Message(const std::string& text, bool offerLog) const;
    // testsDone entry 4: the server-to-server transfer failed in a way the
    // other route may cure.
    bool OtherRouteDue() const;
    void SetOtherRouteDue(bool due) const;

    Installer& installer;
    InstallerWorkerThread& worker;
    const InstallSettings settings;
};
