/*
 * Forwards each host call to the shared Installer: actions start workers there, and step markers,
 * connection limits and the loader-route marker are read and written directly in its fields.
 */
#include "engine/InstallerSequenceHost.h"

#include "engine/Installer.h"

namespace {

// Set elsewhere; ClearOtherLoaderRouteDue resets it to false.
constexpr std::size_t kOtherLoaderRoute = 4;  // testsDone entry

}  // namespace

void InstallerSequenceHost::StartAction(int action) { installer_.StartAction(action); }

// The worker is resumed before the stop, so one paused at its gate or through its pool is released
// and then sees the stop.
void InstallerSequenceHost::ResumeAndStopWorker() {
    installer_.ResumeCurrent();
    installer_.StopCurrent();
}

bool InstallerSequenceHost::IsRemote() const { return installer_.isRemote; }

int InstallerSequenceHost::MaxConnections() const { return installer_.maxConnections; }

void InstallerSequenceHost::SetMaxConnections(int count) { installer_.maxConnections = count; }

StepMarks InstallerSequenceHost::StepDone() const { return installer_.stepDone; }

void InstallerSequenceHost::SetStepDone(const StepMarks& marks) { installer_.stepDone = marks; }

bool InstallerSequenceHost::OtherLoaderRouteDue() const { return installer_.testsDone[kOtherLoaderRoute]; }

void InstallerSequenceHost::ClearOtherLoaderRouteDue() { installer_.testsDone[kOtherLoaderRoute] = false; }
