// The wizard window on a private X server: its frame, the first four pages as
// a user moves through them, the list of earlier installations, and the
// cancel confirmation with its clean-up.
#include "tests/wizard/WizardKit.h"

#include "engine/Translate.h"
#include "wizard/WizardPage_Intro.h"
#include "wizard/WizardPage_Install_Loc.h"
#include "wizard/WizardPage_IntroFile.h"
#include "wizard/WizardPage_License.h"
#include "wizard/WizardPage_Local_Remote.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

using wizardkit::WizardTest;
using Page = WizardPageId;
namespace fs = std::filesystem;

// Returns false both for a control that does not exist and for one that is hidden.
bool Shown(const wxWindow& top, int id) {
    const wxWindow* control = top.FindWindow(id);
    return control != nullptr && control->IsShown();
}

// Answers the next Yes/No box and keeps what it said.
void Answer(int button, std::string* said = nullptr) {
    // Registered before the click that opens the box, because that box is modal. The message is
    // recorded before the button is pressed.
    gui::OnNextModal([button, said](wxDialog& box) {
        if (said)
            *said = gui::MessageOf(box);
        gui::Click(box, button);
    });
}

TEST_F(WizardTest, UserMovesThroughTheFirstPagesAndCancels) {
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        Pack();
        std::string question;
        RunWizard([&](MyWizard& wizard) {
            EXPECT_EQ(wizard.GetTitle(), "Installation - Demo Shop");
            EXPECT_TRUE(wizard.GetIcon().IsOk());
            // No earlier installation is recorded, so neither the option buttons nor the list
            // appear.
            EXPECT_EQ(Current(wizard), Page::Intro);
            // Nothing earlier to offer: only the welcome.
            EXPECT_FALSE(Shown(*wizard.Page(Page::Intro), WizardPage_Intro::kFreshId));
            EXPECT_FALSE(Shown(*wizard.Page(Page::Intro), WizardPage_Intro::kListId));
            gui::Screenshot(wizard, "wizard-intro" + suffix);

            gui::Click(wizard, wxID_FORWARD);
            ASSERT_EQ(Current(wizard), Page::License);
            // Next stays disabled until the agreement is accepted, and declining disables it
            // again.
            EXPECT_FALSE(wizard.NextButton()->IsEnabled());
            gui::Screenshot(wizard, "wizard-licence" + suffix);
            const wxWindow& licence = *wizard.Page(Page::License);
            gui::Choose(licence, WizardPage_License::kAcceptId);
            EXPECT_TRUE(wizard.NextButton()->IsEnabled());
            gui::Choose(licence, WizardPage_License::kDeclineId);
            EXPECT_FALSE(wizard.NextButton()->IsEnabled());
            gui::Choose(licence, WizardPage_License::kAcceptId);

            gui::Click(wizard, wxID_FORWARD);
            ASSERT_EQ(Current(wizard), Page::IntroFile);
            // The sample's notes are to stay open in a viewer of their own.
            EXPECT_TRUE(Shown(*wizard.Page(Page::IntroFile), WizardPage_IntroFile::kViewButtonId));
            // The notes are reached through a button, not shown inline on the page.
            EXPECT_FALSE(Shown(*wizard.Page(Page::IntroFile), WizardPage_IntroFile::kNotesTextId));
            gui::Screenshot(wizard, "wizard-notes" + suffix);

            gui::Click(wizard, wxID_FORWARD);
            ASSERT_EQ(Current(wizard), Page::LocalRemote);
            gui::Screenshot(wizard, "wizard-type" + suffix);
            gui::Choose(*wizard.Page(Page::LocalRemote), WizardPage_Local_Remote::kLocalId);

            gui::Click(wizard, wxID_BACKWARD);
            EXPECT_EQ(Current(wizard), Page::IntroFile);
            EXPECT_FALSE(installer->isRemote);  // taken over when the page was left
            gui::Click(wizard, wxID_BACKWARD);
            ASSERT_EQ(Current(wizard), Page::License);
            EXPECT_TRUE(wizard.NextButton()->IsEnabled());  // the agreement stays accepted

            // No keeps the wizard where it was, with Cancel still enabled.
            Answer(wxID_NO, &question);
            gui::Click(wizard, wxID_CANCEL);
            EXPECT_EQ(Current(wizard), Page::License);
            EXPECT_TRUE(wizard.CancelButton()->IsEnabled());

            // Yes starts the clean-up; the window closes when it reports.
            Answer(wxID_YES);
            gui::Click(wizard, wxID_CANCEL);
            // While the clean-up runs, all three buttons are disabled, so nothing can be started
            // twice.
            EXPECT_FALSE(wizard.NextButton()->IsEnabled());
            EXPECT_FALSE(wizard.BackButton()->IsEnabled());
            EXPECT_FALSE(wizard.CancelButton()->IsEnabled());
        });
        // The expected text is built from translated parts, so the same check holds in each
        // interface language.
        EXPECT_EQ(question, Tr("Installation is not complete.") + "\n" +
                                Tr("If you quit now, the application will not be installed.") + "\n\n" +
                                Tr("Exit this program?"));
        });
}

// One installation is recorded with all five steps done and one with only the first. They are
// listed as "configured" and "uploaded".
TEST_F(WizardTest, EarlierInstallationsAreOfferedWithTheirStages) {
    Pack();
    RecordEarlierInstallation(true, "www/", {true, true, true, true, true});    // configured
    RecordEarlierInstallation(false, "/srv/sites/", {true, false, false, false, false});  // uploaded only
    RunWizard([&](MyWizard& wizard) {
        auto* list = gui::Find<wxListCtrl>(*wizard.Page(Page::Intro), WizardPage_Intro::kListId);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 2);
        const struct {
            long row;
            const char* domain;
            const char* folder;
            const char* user;
            const char* stage;
        } rows[] = {
            {0, "Local Install", "/srv/sites/shop", "", "1.0.0 (uploaded)"},
            {1, "ftp.example.test", "www/shop", "shopuser", "1.0.0 (configured)"},
        };
        for (const auto& r : rows) {
            EXPECT_EQ(list->GetItemText(r.row, 0).utf8_string(), r.domain);
            EXPECT_EQ(list->GetItemText(r.row, 1).utf8_string(), r.folder);
            EXPECT_EQ(list->GetItemText(r.row, 2).utf8_string(), r.user);
            EXPECT_EQ(list->GetItemText(r.row, 3).utf8_string(), r.stage);
        }
        for (int option : {WizardPage_Intro::kFreshId, WizardPage_Intro::kConfigureId, WizardPage_Intro::kContinueId})
            EXPECT_TRUE(Shown(*wizard.Page(Page::Intro), option)) << option;
        // A fresh install is preselected whenever earlier installations are offered.
        EXPECT_TRUE(gui::Find<wxRadioButton>(*wizard.Page(Page::Intro), WizardPage_Intro::kFreshId)->GetValue());
        gui::Screenshot(wizard, "wizard-intro-earlier");

        // Continue needs a row that is not installed yet.
        gui::Choose(*wizard.Page(Page::Intro), WizardPage_Intro::kContinueId);
        // Continue with no row selected disables Next. Row 1 is already configured, so Next stays
        // disabled. Row 0 has only been uploaded, so Next is enabled.
        EXPECT_FALSE(wizard.NextButton()->IsEnabled());
        gui::SelectRow(*wizard.Page(Page::Intro), WizardPage_Intro::kListId, 1);
        EXPECT_FALSE(wizard.NextButton()->IsEnabled());
        gui::SelectRow(*wizard.Page(Page::Intro), WizardPage_Intro::kListId, 0);
        EXPECT_TRUE(wizard.NextButton()->IsEnabled());
        gui::Choose(*wizard.Page(Page::Intro), WizardPage_Intro::kConfigureId);
        EXPECT_TRUE(wizard.NextButton()->IsEnabled());
        // Selects the last row, the configured remote one, which the Delete key is sent to.
        gui::SelectRow(*wizard.Page(Page::Intro), WizardPage_Intro::kListId, 1);

        // Delete on the last row forgets that installation.
        wxListEvent key(wxEVT_LIST_KEY_DOWN, WizardPage_Intro::kListId);
        key.SetEventObject(list);
        key.m_code = WXK_DELETE;
        list->HandleWindowEvent(key);
        // One row is left, and the selection moves to the remaining row 0.
        EXPECT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        wizard.EndModal(wxID_CANCEL);
    });
    // A new store sees one installation, so the deletion was saved and not just taken off the
    // list.
    platform::SettingsBackend backend;
    EXPECT_EQ(SettingsStore(*installer, catalogue, backend).ListInstallations().size(), 1u);
}

// Markers {true, false, true, true, false} count as installed, so Continue is never offered.
// Without config files there is nothing to configure, so no option or list is shown at all.
TEST_F(WizardTest, CompleteEarlierInstallationsOfferNoContinue) {
    const struct {
        bool configFiles;
        bool offered;  // anything to choose at all
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configFiles);
        Pack([&](nlohmann::json& manifest) {
            if (!c.configFiles)
                manifest.erase("configFiles");
        });
        RecordEarlierInstallation(false, "/srv/sites/", {true, false, true, true, false});  // installed
        RunWizard([&](MyWizard& wizard) {
            EXPECT_EQ(Shown(*wizard.Page(Page::Intro), WizardPage_Intro::kFreshId), c.offered);
            EXPECT_EQ(Shown(*wizard.Page(Page::Intro), WizardPage_Intro::kConfigureId), c.offered);
            EXPECT_FALSE(Shown(*wizard.Page(Page::Intro), WizardPage_Intro::kContinueId));
            EXPECT_EQ(Shown(*wizard.Page(Page::Intro), WizardPage_Intro::kListId), c.offered);
            wizard.EndModal(wxID_CANCEL);
        });
        // Fresh run objects stop the first case's package and settings from carrying into the
        // second.
        installer.reset();
        catalogue = archive{};
    }
}

// An installation that was only uploaded continues at the location page. One with every step done
// goes straight to the completion page when configured.
TEST_F(WizardTest, ContinueAndConfigureStartWhereTheEarlierInstallationStands) {
    const struct {
        const char* what;
        std::array<bool, 5> steps;
        int option;
        Page first;  // after the introduction
    } cases[] = {
        {"an upload to finish", {true, false, false, false, false}, WizardPage_Intro::kContinueId, Page::InstallLoc},
        {"a local one to configure", {true, true, true, true, true}, WizardPage_Intro::kConfigureId, Page::Done},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pack();
        RecordEarlierInstallation(false, "/srv/sites/", c.steps);
        RunWizard([&](MyWizard& wizard) {
            gui::Choose(*wizard.Page(Page::Intro), c.option);
            gui::SelectRow(*wizard.Page(Page::Intro), WizardPage_Intro::kListId, 0);
            gui::Click(wizard, wxID_FORWARD);
            ASSERT_EQ(Current(wizard), c.first);
            if (c.first == Page::InstallLoc) {
                // The location is the earlier one and stays.
                const wxWindow& page = *wizard.Page(Page::InstallLoc);
                EXPECT_EQ(gui::TextOf(page, WizardPage_Install_Loc::kFolderId), "/srv/sites/");
                // The earlier folder is shown read-only, so continuing cannot move the
                // installation.
                EXPECT_FALSE(gui::Find<wxTextCtrl>(page, WizardPage_Install_Loc::kFolderId)->IsEditable());
                // Back from the location page returns straight to the introduction, skipping the
                // licence, notes and type pages.
                gui::Click(wizard, wxID_BACKWARD);
                EXPECT_EQ(Current(wizard), Page::Intro);
            }
            wizard.EndModal(wxID_CANCEL);
        });
        installer.reset();
        catalogue = archive{};
        // Clears the saved installations, so the next case's list holds only its own, which row 0
        // then selects.
        fs::remove_all(dir / "config");
    }
}

}  // namespace
