/*
 * Builds the installation operations and the wizard for one setup run, registers the operations on
 * the installer while this object lives, and runs the configurator after the wizard when the
 * wizard set runConfigurator_.
 */
#include "app/SetupWindows.h"

#include "configurator/Configurator.h"
#include "engine/Installer.h"
#include "wizard/MyWizard.h"

SetupWindows::SetupWindows(Installer& installer)
    : installer_(installer),
      operations_(installer),
      wizard_(std::make_unique<MyWizard>(installer, installer.catalogue, runConfigurator_)) {
    installer_.operations = &operations_;
}

SetupWindows::~SetupWindows() { installer_.operations = nullptr; }

void SetupWindows::Run() {
    wizard_->Run();
    if (runConfigurator_)
        RunConfigurator(nullptr, installer_);
}
