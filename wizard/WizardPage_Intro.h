// The introduction page: a welcome beside the package's picture and, when
// earlier installations of the package are recorded, the choice to install
// afresh, continue one that stopped part-way or configure one.
#pragma once

#include "engine/Installer.h"
#include "platform/SettingsBackend.h"
#include "wizard/WizardPage.h"

#include <string>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticText;
class SettingsStore;

class WizardPage_Intro : public WizardPage {
public:
    static constexpr int kPanelId = 10002;
    static constexpr int kListId = 10001;
    static constexpr int kFreshId = 10063;
    static constexpr int kConfigureId = 10068;
    static constexpr int kContinueId = 10062;

    explicit WizardPage_Intro(MyWizard& wizard);
    ~WizardPage_Intro() override;

    // Next was pressed: takes the choices over into the installer and loads
    // the earlier installation picked, before the wizard asks for the next page.
    void BeforeNext();

private:
    void OnShown(wxWizardEvent& event);
    // Lists the earlier installations; whether there is anything to offer.
    bool FillList();
    void OnChoiceChanged();
    void OnListKey(wxListEvent& event);
    InstallMode SelectedMode() const;
    // The location identifier of the selected row, empty without one.
    std::string SelectedInstallation() const;
    SettingsStore Store();
    // Takes an option off the page.
    void RemoveOption(wxRadioButton* option);

    platform::SettingsBackend settings_;
    wxPanel* panel_;
    wxStaticText* description_;
    wxRadioButton* fresh_;
    wxRadioButton* configure_;
    wxRadioButton* continue_;
    wxStaticText* listLabel_;
    wxListCtrl* list_;
    std::vector<std::string> rows_;  // a row's item data indexes its location identifier here
    bool choiceChanged_ = true;
};
