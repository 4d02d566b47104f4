// The install location and web server pages of a local installation, as a
// user fills them in: what each refuses and says, the folder they offer to
// make, the login a protected web folder asks for, and the frame's help and
// log-folder shortcuts. Against Apache on loopback.
#include "tests/wizard/WizardKit.h"

#include "engine/Translate.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/Run.h"
#include "wizard/HttpAuthDlg.h"
#include "wizard/WizardPage_HTTP.h"
#include "wizard/WizardPage_Install_Loc.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <cstring>
#include <list>
#include <optional>
#include <sys/stat.h>

namespace {

using Page = WizardPageId;
namespace fs = std::filesystem;

// The longest wait for the wizard to move to the next page, which can happen after the click has
// returned.
constexpr std::chrono::minutes kStepLimit{2};

class LocationWebPagesTest : public wizardkit::WizardTest {
protected:
    // Answers the next message box with `button` and keeps what it said.
    void ExpectBox(int button) {
        // A list, because the script keeps a pointer to its element and list elements do not move
        // when more boxes are queued.
        messages.emplace_back();
        std::string* said = &messages.back();
        gui::OnNextModal([button, said](wxDialog& box) {
            *said = gui::MessageOf(box);
            gui::Click(box, button);
        });
    }

    std::list<std::string> messages;
};

// Appended to the failure message when the folder cannot be made.
std::string RetryAdvice() { return "\n\n" + Tr("Please check settings then click Next to try again."); }

TEST_F(LocationWebPagesTest, LocationPageRefusesWhatCannotBeAFolderAndOffersToMakeOne) {
    Pack();
    // Three folders: one that exists, one that does not yet exist, and one that cannot be made
    // because it would sit under a plain file.
    const std::string existing = dir / "sites";
    fs::create_directories(existing);
    const std::string missing = dir / "new/demo";
    const std::string plainFile = dir.Write("plain-file", "x");
    const std::string underFile = plainFile + "/demo";
    const std::string invalidName = Tr("Please enter a valid name for the package folder.\n") +
                                    Tr("The name can be empty or short string like 'my_folder'.");
    // Each answer is queued in order for the boxes the Next click raises. For the folder that
    // cannot be made, Yes asks for the folder, then the failure names plainFile and EEXIST and is
    // answered with OK.
    const struct {
        const char* what;
        std::string folder;
        std::string name;
        std::vector<int> answers;  // to the boxes shown, in order
        std::vector<std::string> said;
    } cases[] = {
        {"a relative folder", "sites/demo", "shop", {wxID_OK}, {Tr("Please enter an absolute path.")}},
        {"a name with a slash", existing, "my/shop", {wxID_OK}, {invalidName}},
        {"a name that climbs", existing, "..", {wxID_OK}, {invalidName}},
        {"a missing folder not made",
         missing,
         "shop",
         {wxID_NO},
         {WithValue(Tr("%s does not exist.\n"), missing + "/") + Tr("Would you like to create this folder?")}},
        {"a folder that cannot be made",
         underFile,
         "shop",
         {wxID_YES, wxID_OK},
         {WithValue(Tr("%s does not exist.\n"), underFile + "/") + Tr("Would you like to create this folder?"),
          Tr("Unable to create folder:\n") + plainFile + "\n" + std::strerror(EEXIST) + RetryAdvice()}},
    };
    RunWizard([&](MyWizard& wizard) {
        ASSERT_NO_FATAL_FAILURE(GoToLocationPage(wizard));
        wxWindow& page = *wizard.Page(Page::InstallLoc);

        // Next waits for a folder; the package's own location follows both fields.
        EXPECT_FALSE(wizard.NextButton()->IsEnabled());
        // A folder of spaces only counts as no folder, so Next stays disabled.
        gui::SetText(page, WizardPage_Install_Loc::kFolderId, "   ");
        EXPECT_FALSE(wizard.NextButton()->IsEnabled());
        gui::SetText(page, WizardPage_Install_Loc::kFolderId, existing);
        EXPECT_TRUE(wizard.NextButton()->IsEnabled());
        // The location is the folder, a slash and the name; with the name emptied it is the folder
        // alone.
        EXPECT_EQ(gui::TextOf(page, WizardPage_Install_Loc::kLocationId), existing + "/shop");
        gui::SetText(page, WizardPage_Install_Loc::kFolderNameId, "");
        EXPECT_EQ(gui::TextOf(page, WizardPage_Install_Loc::kLocationId), existing);
        EXPECT_FALSE(gui::Find<wxTextCtrl>(page, WizardPage_Install_Loc::kLocationId)->IsEditable());

        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            messages.clear();
            gui::SetText(page, WizardPage_Install_Loc::kFolderId, c.folder);
            gui::SetText(page, WizardPage_Install_Loc::kFolderNameId, c.name);
            for (int answer : c.answers)
                ExpectBox(answer);
            gui::Click(wizard, wxID_FORWARD);
            EXPECT_EQ(gui::PendingModalScripts(), 0);
            EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.end()), c.said);
            // Every refusal leaves the wizard on this page with Next enabled again.
            EXPECT_EQ(Current(wizard), Page::InstallLoc);
            EXPECT_TRUE(wizard.NextButton()->IsEnabled());
        }
        // Answering No to the offer made nothing.
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_NE(LogText().find("MKDIR failed:\n" + Tr("Unable to create folder:\n") + plainFile), std::string::npos);

        // Going back asks nothing, whatever the fields hold.
        gui::SetText(page, WizardPage_Install_Loc::kFolderNameId, "my/shop");
        gui::Click(wizard, wxID_BACKWARD);
        EXPECT_EQ(Current(wizard), Page::LocalRemote);
        EXPECT_EQ(installer->packageFolderName, "shop");
        gui::Click(wizard, wxID_FORWARD);
        ASSERT_EQ(Current(wizard), Page::InstallLoc);
        EXPECT_EQ(gui::TextOf(page, WizardPage_Install_Loc::kFolderNameId), "shop");

        // A folder made on request, then the check moves on by itself.
        gui::SetText(page, WizardPage_Install_Loc::kFolderId, missing);
        // This time Yes makes the folder and the page moves on, storing the folder with a trailing
        // slash.
        ExpectBox(wxID_YES);
        gui::Click(wizard, wxID_FORWARD);
        EXPECT_TRUE(fs::is_directory(missing));
        EXPECT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Http; }, kStepLimit)) << LogText();
        EXPECT_EQ(installer->localDir, missing + "/");
        wizard.EndModal(wxID_CANCEL);
    });
}

TEST_F(LocationWebPagesTest, WebServerPageAsksForALoginWhenTheFolderIsProtected) {
    const TempDir docroot;
    // 0755 lets the web server's user read the document root.
    chmod(docroot.path().c_str(), 0755);  // the web server's user reads it
    LoopbackAddressClaim claim;
    const BasicAuthFolder login{"sites", "web user", "p@ss word"};
    LoopbackWebServer web{claim.Address(), docroot.path(), login};
    ASSERT_TRUE(web.IsRunning()) << web.Log();
    const std::string opened = dir / "opened.log";
    // Points KS_OPEN_LOG at a file that the test reads back to see what was opened.
    const ScopedEnv shell{"KS_OPEN_LOG", opened.c_str()};
    Pack();
    const std::string folder = (docroot.path() / "sites/demo").string();
    fs::create_directories(folder);

    RunWizard([&](MyWizard& wizard) {
        ASSERT_NO_FATAL_FAILURE(GoToLocationPage(wizard));
        gui::SetText(*wizard.Page(Page::InstallLoc), WizardPage_Install_Loc::kFolderId, folder);
        gui::Click(wizard, wxID_FORWARD);
        ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Http; }, kStepLimit)) << LogText();
        wxWindow& page = *wizard.Page(Page::Http);

        // Help opens this page's help; Ctrl+Shift and a click open the log folder.
        gui::Click(wizard, wxID_HELP);
        // A left click with Ctrl and Shift held, sent straight to the wizard, is what opens the
        // log folder.
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetControlDown(true);
        click.SetShiftDown(true);
        click.SetEventObject(&wizard);
        wizard.HandleWindowEvent(click);
        const std::string shellLog = ReadFile(opened);
        EXPECT_NE(shellLog.find("/kvx/index.php?page=http&type=local"), std::string::npos) << shellLog;
        // The log folder is expected to be the parent of the program folder.
        EXPECT_NE(shellLog.find("\n" + installer->programFolder + "../\n"), std::string::npos) << shellLog;

        // The web server in use needs an address.
        gui::SetText(page, WizardPage_HTTP::kUrlId, "http://");
        ExpectBox(wxID_OK);
        gui::Click(wizard, wxID_FORWARD);
        EXPECT_EQ(messages.back(), Tr("Please enter a valid URL for your web server,\nor uncheck the 'Use target web "
                                      "server' box,\nthen click Next to try again."));
        EXPECT_EQ(Current(wizard), Page::Http);

        // Unticking tells what the post-install script will miss; ticking says nothing.
        ExpectBox(wxID_OK);
        gui::SetChecked(page, WizardPage_HTTP::kUseWebServerId, false);
        EXPECT_EQ(messages.back(),
                  WithValue(Tr("The %s installer requires access to the target\nweb server for post-installation "
                               "tasks.\n\n"),
                            "Demo Shop") +
                      Tr("These tasks can be performed by launching this installer\nagain at a later time\n"));
        EXPECT_FALSE(gui::Find<wxTextCtrl>(page, WizardPage_HTTP::kUrlId)->IsEnabled());
        gui::SetChecked(page, WizardPage_HTTP::kUseWebServerId, true);
        // No script is left over, so ticking the box back raised no box.
        EXPECT_EQ(gui::PendingModalScripts(), 0);

        // A protected folder: the test asks for a login, then runs again with it.
        gui::SetText(page, WizardPage_HTTP::kUrlId, web.BaseUrl() + "sites/demo");
        std::string loginText;
        // The login prompt is answered with the folder's credentials, which then end up on the
        // installer as the HTTP login.
        gui::OnNextModal([&](wxDialog& dialog) {
            loginText = gui::AllTexts(dialog);
            gui::SetText(dialog, CHTTPAuthDlg::kIdUser, login.user);
            gui::SetText(dialog, CHTTPAuthDlg::kIdPassword, login.password);
            gui::Click(dialog, CHTTPAuthDlg::kIdOk);
        });
        gui::Click(wizard, wxID_FORWARD);
        EXPECT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Review; }, kStepLimit)) << LogText();
        EXPECT_FALSE(loginText.empty());
        EXPECT_EQ(installer->httpUser, login.user);
        EXPECT_EQ(installer->httpPassword, login.password);
        EXPECT_TRUE(installer->testsDone[3]);

        // Back and unticked: Next goes on without a test.
        gui::Click(wizard, wxID_BACKWARD);
        ASSERT_EQ(Current(wizard), Page::Http);
        // Unticking warns again, so another answer is queued.
        ExpectBox(wxID_OK);
        gui::SetChecked(page, WizardPage_HTTP::kUseWebServerId, false);
        gui::Click(wizard, wxID_FORWARD);
        EXPECT_EQ(Current(wizard), Page::Review);
        EXPECT_FALSE(installer->useWebServer);
        wizard.EndModal(wxID_CANCEL);
    });
    // The password must never be written to the log.
    EXPECT_EQ(LogText().find(login.password), std::string::npos);
}

}  // namespace
