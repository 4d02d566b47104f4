// The notes page: the package's installation notes, either shown in place or
// (when the package says they are to stay open) offered for a viewer of
// their own.
#pragma once

#include "wizard/WizardPage.h"

class WizardPage_IntroFile : public WizardPage {
public:
    static constexpr int kNotesTextId = 10018;
    static constexpr int kViewButtonId = 10020;

    explicit WizardPage_IntroFile(MyWizard& wizard);
};
