// The installation type page: onto a remote server over FTP, or into a
// folder of this machine. With neither chosen the remote path is taken.
#pragma once

#include "wizard/WizardPage.h"

class wxRadioButton;

class WizardPage_Local_Remote : public WizardPage {
public:
    static constexpr int kChoicePanelId = 10025;
    static constexpr int kRemoteId = 10004;
    static constexpr int kLocalId = 10005;

    explicit WizardPage_Local_Remote(MyWizard& wizard);

    bool InstallHereSelected() const;

private:
    wxRadioButton* remote_;
    wxRadioButton* local_;
};
