// The completion page: how the installation ended, the offers to show the
// readme and to start the configuration tool after the wizard, the
// permissions to set by hand where the FTP server cannot; on Finish it opens
// an interactive post-install script and saves the installation's settings.
#pragma once

#include "wizard/WizardPage.h"

#include <string>

class wxCheckBox;
class wxStaticText;
class WorkerEvent;

class WizardPage_Done : public WizardPage {
public:
    static constexpr int kPanelId = 10059;
    static constexpr int kViewReadmeId = 10060;
    static constexpr int kRunConfiguratorId = 10074;

    explicit WizardPage_Done(MyWizard& wizard);

private:
    void OnShown(wxWizardEvent& event);
    void OnLeaving(wxWizardEvent& event);
    void OnMessage(WorkerEvent& event);
    // The body text of an installation that went through.
    std::string SuccessText() const;
    void WarnOfManualPermissions();
    void SaveSettings();

    wxPanel* panel_;
    wxStaticText* body_;
    wxCheckBox* viewReadme_;
    wxCheckBox* runConfigurator_;
};
