// One run of setup, from its command line to the end of the process. It
// checks the arguments, builds the run's objects in order (section trailer,
// package catalogue, installer context, transfer library, translations,
// wizard), runs the wizard and takes everything down in reverse.
//
// The launcher waits on a named semaphore until the wizard is about to appear
// or start-up has failed. It is released once: before the message about a
// missing installation file, after the one about a corrupt file, or just
// before the wizard appears; never for a wrong command line.
// Windows and message boxes come from outside, so that start-up itself needs
// no display.
#pragma once

#include "app/MessageBoxes.h"
#include "app/WizardWindow.h"

#include <string>
#include <vector>

class Startup {
public:
    Startup(std::vector<std::string> arguments, MessageBoxes& messages, WizardFactory makeWizard,
            std::string semaphoreName);

    // The process's exit status: 0 once the wizard has closed, 1 when start-up
    // stopped with a message.
    int Run();

private:
    int RunInstallation();
    // Shows the corrupt-installer message, signals the launcher and stops.
    int StopAsCorrupt() const;
    void SignalLauncher() const;

    std::vector<std::string> arguments_;
    MessageBoxes& messages_;
    WizardFactory makeWizard_;
    std::string semaphoreName_;
};
