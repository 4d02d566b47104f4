// The web server page: the address under which the installed package will
// be reachable, or none. Next runs the HTTP settings test with the server's
// capability probe; a server that wants a login gets the login dialog and
// the test runs again. While shown, the page receives the workers' reports.
#pragma once

#include "engine/CheckListener.h"
#include "wizard/PostedProgress.h"
#include "wizard/WizardPage.h"

#include <memory>

class WorkerEvent;
class wxBusyCursor;
class wxCheckBox;
class WizardPanel;
class wxStaticText;
class wxTextCtrl;

class WizardPage_HTTP : public WizardPage, public CCheckListener {
public:
    static constexpr int kUrlId = 10000;
    static constexpr int kLocationId = 10002;
    static constexpr int kUseWebServerId = 10061;

    explicit WizardPage_HTTP(MyWizard& wizard);

    // The HTTP settings test's own reports: only whether the web folder was found.
    void OnCheckProgress(int) override {}
    void OnCheckDone(bool webFolderFound) override;
    void OnCheckFailed(const std::string&) override {}
    void OnUtilitiesUploaded() override {}

    std::string StatusText() const;

private:
    void Prepare();
    void OnShown(wxWizardEvent& event);
    void OnLeaving(wxWizardEvent& event);
    void OnUseWebServerToggled();
    void ShowLocation();
    void OnWorkerReport(WorkerEvent& event);
    void ShowProbeStep(int step);

    PostedProgress reports_{*this};
    WizardPanel* panel_;
    wxStaticText* exampleLabels_;
    wxStaticText* exampleValues_;
    wxCheckBox* useWebServer_;
    wxStaticText* urlLabel_;
    wxTextCtrl* url_;
    wxStaticText* locationLabel_;
    wxTextCtrl* location_;
    wxStaticText* status_;
    std::unique_ptr<wxBusyCursor> busy_;
};
