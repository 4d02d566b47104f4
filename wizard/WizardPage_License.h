// The licence page: the agreement and the choice to accept it; Next is
// enabled only while "I accept the agreement" is selected.
#pragma once

#include "wizard/WizardPage.h"

class wxRadioButton;

class WizardPage_License : public WizardPage {
public:
    static constexpr int kLicenceTextId = 10021;
    static constexpr int kChoicePanelId = 10024;
    static constexpr int kAcceptId = 10000;
    static constexpr int kDeclineId = 10001;

    explicit WizardPage_License(MyWizard& wizard);

private:
    void OnShown(wxWizardEvent& event);

    wxRadioButton* accept_;
    wxRadioButton* decline_;
    bool focusGiven_ = false;
};
