// The windows of a run of setup: the wizard, and the configuration tool
// after it when the completion page asked for it. Composes the installation
// operations the wizard's workers run.
#pragma once

#include "app/InstallationOperations.h"
#include "app/WizardWindow.h"

#include <memory>

class MyWizard;

class SetupWindows : public WizardWindow {
public:
    explicit SetupWindows(Installer& installer);
    ~SetupWindows() override;

    void Run() override;

private:
    Installer& installer_;
    InstallationOperations operations_;
    bool runConfigurator_ = false;
    // Lives as long as the run's workers may report to it: start-up waits
    // for them before this object goes.
    std::unique_ptr<MyWizard> wizard_;
};
