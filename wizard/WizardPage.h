// The base of every wizard page: it knows its place in the page order and
// asks the wizard's flow rules for its neighbours, so no page holds a rule of
// its own about what comes before or after it.
#pragma once

#include "wizard/PageFlow.h"

#include <wx/wizard.h>

class MyWizard;

class WizardPage : public wxWizardPage {
public:
    WizardPage(MyWizard& wizard, WizardPageId id);

    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

    WizardPageId Id() const { return id_; }

protected:
    MyWizard& wizard_;

private:
    WizardPageId id_;
};
