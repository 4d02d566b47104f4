// The FTP account page as a user fills it in: what it refuses, the check it
// runs against proftpd and Apache on one loopback address, a refused login,
// and an earlier installation continued with only its password asked.
#include "tests/wizard/WizardKit.h"

#include "engine/Translate.h"
#include "tests/common/LoopbackAddressClaim.h"
#include "tests/common/LoopbackServers.h"
#include "tests/common/LoopbackWebServer.h"
#include "wizard/WizardPage_FTP_Account.h"
#include "wizard/WizardPage_Intro.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <list>
#include <sys/stat.h>

namespace {

using Page = WizardPageId;
using Account = WizardPage_FTP_Account;

// Upper bound for each wait on background work, so a stuck check fails the test instead of hanging
// it.
constexpr std::chrono::minutes kStepLimit{2};

class FtpAccountPageTest : public wizardkit::WizardTest {
protected:
    // Answers the next message box with OK and keeps what it said.
    void ExpectBox() {
        // A std::list never moves its elements, so the pointer taken here stays valid until the
        // box appears, even if more messages are added before then.
        messages.emplace_back();
        std::string* said = &messages.back();
        gui::OnNextModal([said](wxDialog& box) {
            *said = gui::MessageOf(box);
            gui::Click(box, wxID_OK);
        });
    }

    static bool Editable(const wxWindow& page, int id) { return gui::Find<wxTextCtrl>(page, id)->IsEditable(); }

    std::list<std::string> messages;
};

// Appended to every message of a failed check.
std::string RetryAdvice() { return "\n\n" + Tr("Please check settings then click Next to try again."); }

// A user made only of spaces counts as missing. A backslashed or drive-letter folder is stored
// normalised yet refused as outside the home. The stored folder is checked so that a refusal still
// keeps what was typed.
TEST_F(FtpAccountPageTest, RefusesAnIncompleteAccountOrAFolderOutsideTheHome) {
    const struct {
        const char* what;
        const char* host;
        const char* user;
        const char* folder;
        const char* said;
        const char* storedFolder;
    } cases[] = {
        {"no user", "ftp.example.test", " ", "www", "Please enter a username and password,\nthen try again.", "www/"},
        {"no host", "", "shopuser", "www", "Please enter the address of an FTP server,\nthen try again.", "www/"},
        {"backslashes around the folder", "ftp.example.test", "shopuser", "\\htdocs\\",
         "Please enter the path of the install folder\nrelative to the ftp account's home folder,\nthen click Next to "
         "continue.",
         "/htdocs/"},
        {"a drive letter", "ftp.example.test", "shopuser", "c:\\web",
         "Please enter the path of the install folder\nrelative to the ftp account's home folder,\nthen click Next to "
         "continue.",
         "c:/web/"},
    };
    // The whole scenario runs once per interface language; suffix keeps the screenshots apart.
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        Pack();
        RunWizard([&](MyWizard& wizard) {
            ASSERT_NO_FATAL_FAILURE(GoToAccountPage(wizard));
            wxWindow& page = *wizard.Page(Page::FtpAccount);
            EXPECT_EQ(static_cast<Account&>(page).StatusText(),
                      Tr("Click Next to begin uploading, or Cancel to exit this program."));
            gui::SetText(page, Account::kFolderId, "public_html");
            // The location field follows the folder as it is typed and cannot be edited.
            EXPECT_EQ(gui::TextOf(page, Account::kLocationId), "public_html/shop");
            EXPECT_FALSE(Editable(page, Account::kLocationId));
            gui::Screenshot(wizard, "wizard-ftp-account" + suffix);
            for (const auto& c : cases) {
                SCOPED_TRACE(c.what);
                Fill(page, c.host, c.user, "secret", c.folder);
                ExpectBox();
                gui::Click(wizard, wxID_FORWARD);
                EXPECT_EQ(messages.back(), Tr(c.said));
                EXPECT_EQ(Current(wizard), Page::FtpAccount);
                EXPECT_EQ(installer->ftpDir, c.storedFolder);
            }
            // Going back asks nothing and keeps what was typed.
            gui::Click(wizard, wxID_BACKWARD);
            EXPECT_EQ(Current(wizard), Page::LocalRemote);
            EXPECT_EQ(installer->ftpUser, "shopuser");
            wizard.EndModal(wxID_CANCEL);
        });
        // A fresh installer and an empty catalogue let the next language start from scratch.
        installer.reset();
        catalogue = archive{};
        });
}

TEST_F(FtpAccountPageTest, TheCheckRunsOnceForTheSameSettingsAndAWrongPasswordIsReported) {
    WebHost host;
    ASSERT_TRUE(host.IsRunning()) << host.Logs();
    // Gives group and others read and search access to the web server's document root.
    chmod(host.Web().DocRoot().c_str(), 0755);
    const InstallSettings& ftp = host.FtpSettings();
    Pack();
    // The server listens on its own port, so the packed installer must be pointed at it before the
    // wizard runs.
    installer->ftpPort = ftp.ftpPort;

    RunWizard([&](MyWizard& wizard) {
        ASSERT_NO_FATAL_FAILURE(GoToAccountPage(wizard));
        wxWindow& page = *wizard.Page(Page::FtpAccount);
        auto& account = static_cast<Account&>(page);

        // A refused login: the check's own text, then the page is usable again.
        Fill(page, ftp.ftpHost, ftp.ftpUser, "wrong", "");
        gui::OnNextModal([&](wxDialog& box) {
            messages.push_back(gui::MessageOf(box));
            gui::Screenshot(box, "wizard-ftp-account-failed");
            gui::Click(box, wxID_OK);
        });
        gui::Click(wizard, wxID_FORWARD);
        // While the check runs, Next is disabled and the fields are read-only.
        EXPECT_FALSE(wizard.NextButton()->IsEnabled());
        EXPECT_FALSE(Editable(page, Account::kHostId));
        // Returns once the box handler above has run.
        ASSERT_TRUE(gui::WaitUntil([&] { return gui::PendingModalScripts() == 0; }, kStepLimit)) << LogText();
        EXPECT_EQ(messages.back(), Tr("FTP password incorrect.") + RetryAdvice());
        EXPECT_EQ(Current(wizard), Page::FtpAccount);
        EXPECT_TRUE(wizard.NextButton()->IsEnabled());
        EXPECT_TRUE(Editable(page, Account::kHostId));
        EXPECT_EQ(account.StatusText(), Tr("Click Next to begin uploading, or Cancel to exit this program."));

        // The right password: the check runs and the page moves on by itself.
        gui::SetText(page, Account::kPasswordId, ftp.ftpPassword);
        gui::Click(wizard, wxID_FORWARD);
        ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Http; }, kStepLimit)) << LogText();
        EXPECT_TRUE(wizard.webFolderFound);
        EXPECT_TRUE(installer->testsDone[0]);
        EXPECT_NE(LogText().find("HTTP settings detection callback - success.\n"), std::string::npos);

        // Back and Next with the same settings: no second check.
        const std::string work = installer->workDirName;
        gui::Click(wizard, wxID_BACKWARD);
        ASSERT_EQ(Current(wizard), Page::FtpAccount);
        gui::Click(wizard, wxID_FORWARD);
        EXPECT_EQ(Current(wizard), Page::Http);
        EXPECT_EQ(installer->workDirName, work);
        wizard.EndModal(wxID_CANCEL);
    });
}

// The server accepts the folder and the upload but refuses DELE. The page must report this with
// the server's own reply, in every language.
TEST_F(FtpAccountPageTest, ARefusedDeleteEndsTheCheckWithTheServersWords) {
    ScriptableFtpServer server({.refuseDele = true});
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    const InstallSettings& ftp = server.Settings();
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        Pack();
        installer->ftpPort = ftp.ftpPort;
        RunWizard([&](MyWizard& wizard) {
            ASSERT_NO_FATAL_FAILURE(GoToAccountPage(wizard));
            wxWindow& page = *wizard.Page(Page::FtpAccount);
            Fill(page, ftp.ftpHost, ftp.ftpUser, ftp.ftpPassword, "");
            gui::OnNextModal([&](wxDialog& box) {
                messages.push_back(gui::MessageOf(box));
                gui::Screenshot(box, "wizard-ftp-account-failed-delete" + suffix);
                gui::Click(box, wxID_OK);
            });
            gui::Click(wizard, wxID_FORWARD);
            // Right after Next the status shows the wait text, before the check's result arrives.
            EXPECT_EQ(static_cast<Account&>(page).StatusText(), Tr("Please wait: Checking network settings"));
            ASSERT_TRUE(gui::WaitUntil([&] { return gui::PendingModalScripts() == 0; }, kStepLimit)) << LogText();
            // The expected text is the explanation, the permission advice, a blank line, the
            // last-response header with the server's reply, and then the retry advice.
            const std::string expected = Tr("Unable to delete a temporary file on the FTP server,\nalthough creation "
                                            "of a temporary folder\nand uploading of a test file was possible.\n") +
                                         Tr("Please check permissions on the target FTP server.") + "\n\n" +
                                         Tr("Last response from FTP server:\n") +
                                         "550 Deleting files is not permitted." + RetryAdvice();
            EXPECT_EQ(messages.back(), expected);
            EXPECT_EQ(Current(wizard), Page::FtpAccount);
            EXPECT_TRUE(wizard.NextButton()->IsEnabled());
            wizard.EndModal(wxID_CANCEL);
        });
        installer.reset();
        catalogue = archive{};
    });
}

// The web folder search may wait on a web server that takes its request and
// never answers. The page's timer then gives up on it (the test fires the
// timer itself): the wizard moves on without a web address, the search is
// stopped, and its late report changes nothing.
TEST_F(FtpAccountPageTest, TheTimerGivesUpOnAWebServerThatNeverAnswers) {
    // FTP and the web server share one claimed loopback address, so the search looks for the web
    // folder on the same host as the FTP account.
    LoopbackAddressClaim claim;
    DaemonFtpServer ftpServer(FtpDaemon::Proftpd, "secret", claim.Address());
    ScriptedHttpServer web(claim.Address(), 80);
    ASSERT_TRUE(ftpServer.IsRunning()) << ftpServer.Log();
    ASSERT_TRUE(web.IsRunning()) << web.Log();
    web.SetReplies({{"/TELVANE_INSTALLER_URLTEST", {0, ""}}});
    const InstallSettings& ftp = ftpServer.Settings();
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        Pack();
        installer->ftpPort = ftp.ftpPort;
        // Cleared for each language so the wait below sees only this run's request.
        web.ClearTranscript();
        RunWizard([&](MyWizard& wizard) {
            ASSERT_NO_FATAL_FAILURE(GoToAccountPage(wizard));
            wxWindow& page = *wizard.Page(Page::FtpAccount);
            auto& account = static_cast<Account&>(page);
            Fill(page, ftp.ftpHost, ftp.ftpUser, ftp.ftpPassword, "");
            gui::Click(wizard, wxID_FORWARD);
            // The search is waiting for its answer once the utilities are up
            // and the web server has the request.
            ASSERT_TRUE(gui::WaitUntil([&] { return installer->testsDone[0] && !web.Transcript().empty(); },
                                       kStepLimit))
                << LogText();
            EXPECT_FALSE(wizard.NextButton()->IsEnabled());
            EXPECT_EQ(account.StatusText(), "");  // the search has no status text
            gui::Screenshot(wizard, "wizard-ftp-account-checking" + suffix);
            // The timer is fired directly instead of waiting for it to elapse.
            account.OnCheckTimer();
            ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Http; }, kStepLimit));
            EXPECT_TRUE(wizard.NextButton()->IsEnabled());
            // Waits until the stopped search's worker has ended, so its late report is already
            // queued.
            ASSERT_TRUE(gui::WaitUntil([&] { return !installer->AnyWorkerRunning(); }, kStepLimit)) << LogText();
            // The stopped search reported before its worker ended: deliver that report now.
            wxTheApp->ProcessPendingEvents();
            EXPECT_EQ(Current(wizard), Page::Http);
            EXPECT_FALSE(wizard.webFolderFound);
            const std::string log = LogText();
            EXPECT_NE(log.find("HTTP settings detection timed out.\n"), std::string::npos) << log;
            // No callback line is logged, so the late report changed nothing.
            EXPECT_EQ(log.find("HTTP settings detection callback"), std::string::npos) << log;
            wizard.EndModal(wxID_CANCEL);
        });
        installer.reset();
        catalogue = archive{};
    });
}

TEST_F(FtpAccountPageTest, ContinuingAnEarlierInstallationAsksOnlyForThePassword) {
    Pack();
    installer->ftpPort = 9;  // nothing answers there
    RecordEarlierInstallation(true, "www/", {true, false, false, false, false}, "127.0.0.1");  // uploaded only
    RunWizard([&](MyWizard& wizard) {
        // Continuing the first listed installation jumps straight to the account page.
        gui::Choose(*wizard.Page(Page::Intro), WizardPage_Intro::kContinueId);
        gui::SelectRow(*wizard.Page(Page::Intro), WizardPage_Intro::kListId, 0);
        gui::Click(wizard, wxID_FORWARD);
        ASSERT_EQ(Current(wizard), Page::FtpAccount);
        wxWindow& page = *wizard.Page(Page::FtpAccount);
        // Host, user and folder come from the earlier installation and are locked; only the
        // password can change, and the advanced settings stay disabled.
        for (int id : {Account::kHostId, Account::kUserId, Account::kFolderId})
            EXPECT_FALSE(Editable(page, id)) << id;
        EXPECT_TRUE(Editable(page, Account::kPasswordId));
        EXPECT_FALSE(gui::Find<wxButton>(page, Account::kAdvancedId)->IsEnabled());
        EXPECT_EQ(gui::TextOf(page, Account::kHostId), "127.0.0.1");
        EXPECT_EQ(gui::TextOf(page, Account::kFolderId), "www/");

        // A new password forgets what the earlier run did and takes a new
        // work folder; the check then starts (and fails: nothing answers).
        installer->workDirName = "kvx-work-dir-earlier";
        gui::SetText(page, Account::kPasswordId, "new secret");
        ExpectBox();
        gui::Click(wizard, wxID_FORWARD);
        // The new password has already cleared the earlier run's first step before the check's
        // outcome arrives.
        EXPECT_FALSE(installer->stepDone[0]);
        EXPECT_NE(installer->workDirName, "kvx-work-dir-earlier");
        // Waits until the failure box has been answered.
        ASSERT_TRUE(gui::WaitUntil([&] { return gui::PendingModalScripts() == 0; }, kStepLimit)) << LogText();
        EXPECT_EQ(Current(wizard), Page::FtpAccount);
        wizard.EndModal(wxID_CANCEL);
    });
}

}  // namespace
