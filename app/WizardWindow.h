// The window that takes the user through an installation. Start-up builds it
// once the run's objects exist and shows it after telling the launcher to stop
// waiting.
#pragma once

#include <functional>
#include <memory>

class Installer;

class WizardWindow {
public:
    virtual ~WizardWindow() = default;
    // Shows the window modally and returns when it has closed.
    virtual void Run() = 0;
};

using WizardFactory = std::function<std::unique_ptr<WizardWindow>(Installer& installer)>;
