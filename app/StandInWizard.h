// Stands in for the wizard until it exists: a small modal dialog titled with
// the setup title, showing the package name and a Close button.
//
// KS_AUTOCLOSE=<milliseconds> makes it close itself that long after it has
// appeared (1 closes it at once); tests use it to run a whole installation
// file without anyone at the screen.
#pragma once

#include "app/WizardWindow.h"

#include <wx/dialog.h>

class StandInWizard : public WizardWindow {
public:
    explicit StandInWizard(const Installer& installer);
    void Run() override;

private:
    wxDialog dialog_;
};
