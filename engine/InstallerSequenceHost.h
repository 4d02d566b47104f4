// The part of an action sequence's host that every face shares: workers,
// markers and connection limits live in the installer context. A face adds
// how it asks, shows and moves on.
#pragma once

#include "engine/ActionSequence.h"

class Installer;

class InstallerSequenceHost : public ActionSequenceHost {
public:
    explicit InstallerSequenceHost(Installer& installer) : installer_(installer) {}

    // A worker that cannot start sends nothing.
    void StartAction(int action) override;
    void ResumeAndStopWorker() override;
    bool IsRemote() const override;
    int MaxConnections() const override;
    void SetMaxConnections(int count) override;
    StepMarks StepDone() const override;
    void SetStepDone(const StepMarks& marks) override;
    bool OtherLoaderRouteDue() const override;
    void ClearOtherLoaderRouteDue() override;

protected:
    Installer& installer_;
};
