/*
 * Ties each step of a Loader installation to the installer and worker, copying the connection
 * settings once at construction. The other-route mark lives in the installer's testsDone, so it
 * outlasts any single job.
 */
#include "server/LoaderJob.h"

#include "engine/Installer.h"

namespace {
constexpr int kServerErrorKind = 5;
constexpr std::size_t kOtherRouteDue = 4;  // testsDone entry
}  // namespace

LoaderJob::LoaderJob(Installer& installer, InstallerWorkerThread& worker)
    : installer(installer), worker(worker), settings(installer.Settings()) {}

void LoaderJob::Step(int step) const { installer.stepProgress.OnStep(step); }

void LoaderJob::Message(const std::string& text, bool offerLog) const {
    installer.stepProgress.OnMessage(kServerErrorKind, text, offerLog, false, -1);
}

bool LoaderJob::OtherRouteDue() const { return installer.testsDone[kOtherRouteDue]; }

void LoaderJob::SetOtherRouteDue(bool due) const { installer.testsDone[kOtherRouteDue] = due; }
