// The review page: what the user chose and what the tests found out about
// the server, in one read-only text, before the installation starts. Next
// reads "Install" here.
#pragma once

#include "wizard/WizardPage.h"
#include "wizard/WizardPanel.h"

class wxTextCtrl;

class Wizard_Panel_Review : public WizardPanel {
public:
    static constexpr int kReviewTextId = 10049;

    Wizard_Panel_Review(wxWindow* page, const archive& catalogue);

    wxTextCtrl& ReviewBox() { return *review_; }

private:
    wxTextCtrl* review_;
};

class WizardPage_Review : public WizardPage {
public:
    explicit WizardPage_Review(MyWizard& wizard);

private:
    void OnShown(wxWizardEvent& event);
    void OnLeaving(wxWizardEvent& event);

    Wizard_Panel_Review* panel_;
};
