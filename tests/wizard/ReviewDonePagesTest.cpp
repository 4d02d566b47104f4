// The last pages of the wizard on a private X server: the review of the
// settings before the installation and the completion page with what Finish
// opens and saves.
#include "tests/wizard/WizardKit.h"

#include "engine/Translate.h"
#include "wizard/SidePicture.h"
#include "wizard/WizardPage_Done.h"
#include "wizard/WizardPage_Review.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Page = WizardPageId;

// Used as the web address by RemoteTarget, and as the start of the expected post-install URL.
const char* const kWebFolder = "http://127.0.0.1/www/";

// What the tests find out on a server with PHP 8.2 and the Loaders.
ServerCaps TestedServer(bool loaderInIni) {
    // With `loaderInIni` true, the review shows "Run-time Loading: no", as the first review case
    // expects.
    ServerCaps caps;
    caps.chmodWorks = true;
    caps.serverSoftware = "Apache";
    caps.phpMajor = 8;
    caps.phpMinor = 2;
    caps.phpRelease = 7;
    caps.extensionDir = "/usr/lib/php/20220829";
    caps.loadersPresent = true;
    caps.loaderInIni = loaderInIni;
    caps.loaderMajor = 13;
    caps.loaderMinor = 1;
    return caps;
}

// Members are initialised in declaration order. So `openLog` and `temp` hold their paths before
// the ScopedEnv members that take their c_str().
class ReviewDonePagesTest : public wizardkit::WizardTest {
protected:
    // Creates the folder that TMPDIR names, so the readme copy can be made below it.
    void SetUp() override { fs::create_directories(temp); }

    // A remote target as the earlier pages leave it.
    void RemoteTarget(const std::string& password = "") {
        // An empty password shows as an empty Password field on the review, and "abc" shows as
        // "***".
        installer->isRemote = true;
        installer->SetFTPAccount("127.0.0.1", "www/", "shopuser", password);
        installer->SetWebAddress(kWebFolder);
    }

    // Packs a variant of the sample afresh, with new run objects.
    void Repack(const std::function<void(nlohmann::json&)>& edit) {
        // Resetting the run objects before Pack keeps one case's state out of the next.
        // `runConfigurator` is cleared because Finish can set it. The config folder is cleared
        // because SavedStepMarkers needs exactly one saved installation. The open log is cleared
        // so that Opened lists only this case's targets.
        installer.reset();
        catalogue = archive{};
        runConfigurator = false;
        fs::remove_all(dir / "config");
        fs::remove(openLog);
        Pack(edit);
    }

    // Shows `page` (entering it anew when it is already up).
    static void ShowAfresh(MyWizard& wizard, Page page) {
        // Leaves through IntroFile first when the page is already current. The target page is then
        // entered again and rebuilds its content from the installer's current fields.
        if (Current(wizard) == page)
            wizard.ShowPage(wizard.Page(Page::IntroFile), false);  // a page that takes nothing over on leaving
        wizard.ShowPage(wizard.Page(page));
    }

    // What the shell was asked to open, one target a line.
    std::vector<std::string> Opened() const {
        // Each line of the file named by KS_OPEN_LOG is one target that was handed to the shell.
        std::istringstream lines(ReadFile(openLog));
        std::vector<std::string> targets;
        for (std::string line; std::getline(lines, line);)
            targets.push_back(line);
        return targets;
    }

    // Reads the store through a fresh backend. It returns nullopt unless exactly one installation
    // was saved, so the caller's ASSERT catches both a missing save and a duplicate.
    std::optional<std::array<bool, 4>> SavedStepMarkers() {
        platform::SettingsBackend backend;
        SettingsStore store(*installer, catalogue, backend);
        const std::vector<std::string> saved = store.ListInstallations();
        if (saved.size() != 1)
            return std::nullopt;
        return store.ReadStepMarkers(saved.front());
    }

    const std::string openLog = dir / "opened.txt";
    const ScopedEnv shell{"KS_OPEN_LOG", openLog.c_str()};
    const std::string temp = dir / "tmp";
    const ScopedEnv tempRoot{"TMPDIR", temp.c_str()};
    // The text language names the post-install script's locale.
    const ScopedEnv all{"LC_ALL", nullptr};
    // In POSIX locale lookup, LC_ALL and LC_MESSAGES override LANG. Clearing both lets LANG alone
    // decide, which yields locale=fr_FR in the post-install URL.
    const ScopedEnv messages{"LC_MESSAGES", nullptr};
    const ScopedEnv lang{"LANG", "fr_FR.UTF-8"};
};

// Returns false both for a control that does not exist and for one that is hidden.
bool Shown(const wxWindow& top, int id) {
    const wxWindow* control = top.FindWindow(id);
    return control != nullptr && control->IsShown();
}

// What Back and Next tell the page before the wizard changes pages. Sent on
// its own, because the wizard then sets the button's label of its own accord.
void Leave(MyWizard& wizard, bool forward) {
    // Only the changing event is sent and no page change follows. This lets the test read the
    // label the page itself set, before the wizard relabels the button.
    wxWizardEvent leaving(wxEVT_WIZARD_PAGE_CHANGING, wizard.GetId(), forward, wizard.GetCurrentPage());
    wizard.GetCurrentPage()->HandleWindowEvent(leaving);
}

TEST_F(ReviewDonePagesTest, ReviewListsTheChoicesAndWhatTheTestsFound) {
    const struct {
        const char* name;
        bool remote;
        const char* password;
        int port;
        bool useWebServer;
        ServerCaps caps;
        const char* text;
    } cases[] = {
        {"remote with web server", true, "abc", 2121, true,
         TestedServer(true),
         "Installation type:\n\tRemote install\n\n"
         "FTP settings:\n\tHost:\t\t127.0.0.1:2121\n\tUser:\t\tshopuser\n\tPassword:\t***\n\tDirectory:\t\twww/shop\n\n"
         "FTP Server Attributes:\n\tSet Permissions:\tyes\n\n"
         "HTTP Settings:\n\tDirectory URL:\thttp://127.0.0.1/www/\n\n"
         "Web Server Attributes:\n\tServer Software:\tApache\n\n"
         "Server PHP Attributes:\n\tPHP Version:\t8.2.7\n\tExt Folder:\t/usr/lib/php/20220829\n"
         "\tTelvane Loaders\n\tInstalled:\t\t13.1\n\tRun-time Loading:\tno\n"},
        {"remote without web server", true, "", 21, false, ServerCaps{},
         "Installation type:\n\tRemote install\n\n"
         "FTP settings:\n\tHost:\t\t127.0.0.1:21\n\tUser:\t\tshopuser\n\tPassword:\t\n\tDirectory:\t\twww/shop\n\n"
         "FTP Server Attributes:\n\tSet Permissions:\tno\n\n"},
        {"local, nothing found out", false, "", 21, true, ServerCaps{},
         "Installation type:\n\tLocal install\n\n"
         "Destination Location:\n\t/srv/sites/shop\n\n"
         "HTTP Settings:\n\tDirectory URL:\thttp://127.0.0.1/www/\n\n"
         "Web Server Attributes:\n\tServer Software:\t\n\n"
         "Server PHP Attributes:\n\tPHP Version:\t0.0.0\n\tExt Folder:\t\n"
         "\tTelvane Loaders\n\tInstalled:\t\tno\n"},
    };
    Pack();
    RunWizard([&](MyWizard& wizard) {
        // One wizard for all: the text is rebuilt each time the page shows.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // RemoteTarget supplies the FTP and web settings. The next line then overrides
            // `isRemote`, which is why the local case still shows the HTTP URL.
            RemoteTarget(c.password);
            installer->isRemote = c.remote;
            installer->ftpPort = c.port;
            // The review appends the package folder, so "/srv/sites/" appears as
            // "/srv/sites/shop".
            installer->localDir = "/srv/sites/";
            installer->useWebServer = c.useWebServer;
            installer->serverCaps = c.caps;
            ShowAfresh(wizard, Page::Review);
            EXPECT_EQ(gui::TextOf(*wizard.Page(Page::Review), Wizard_Panel_Review::kReviewTextId), c.text);
        }
        wizard.EndModal(wxID_CANCEL);
    });
}

TEST_F(ReviewDonePagesTest, NextReadsInstallWhileTheReviewIsShown) {
    Pack();
    RunWizard([&](MyWizard& wizard) {
        wizard.ShowPage(wizard.Page(Page::Review));
        EXPECT_EQ(wizard.NextButton()->GetLabel().utf8_string(), "Install");
        // Forward, the actions page takes the button over as it is.
        Leave(wizard, true);
        EXPECT_EQ(wizard.NextButton()->GetLabel().utf8_string(), "Install");
        // Leaving backwards puts the wizard's usual label back.
        Leave(wizard, false);
        EXPECT_EQ(wizard.NextButton()->GetLabel().utf8_string(), "&Next >");
        // Entering the review again relabels the button, whichever way the page was left.
        ShowAfresh(wizard, Page::Review);
        EXPECT_EQ(wizard.NextButton()->GetLabel().utf8_string(), "Install");
        wizard.EndModal(wxID_CANCEL);
    });
}

// Each case repacks the sample, shows the completion page, presses Finish, and then checks what
// Finish decided: whether the configurator runs, what was opened, and whether step 3 was marked in
// memory and in the store.
TEST_F(ReviewDonePagesTest, CompletionPageSaysHowItEndedAndFinishActsOnIt) {
    using Edit = std::function<void(nlohmann::json&)>;
    // Keeps the sample's manifest unchanged. `bare` removes the config files and the readme, so
    // nothing is offered on the page.
    const Edit asPacked = [](nlohmann::json&) {};
    const Edit interactive = [](nlohmann::json& m) { m["interactivePostInstall"] = true; };
    const Edit bare = [](nlohmann::json& m) {
        m.erase("configFiles");
        m.erase("readme");
    };
    // The web folder, then the package's script path, then the locale that comes from LANG in the
    // fixture.
    const std::string postInstall = std::string(kWebFolder) + "shop/install/post-install.php?locale=fr_FR";
    // In "continued", the box is unticked, yet Finish still opens the script and marks step 3
    // done. Without the web server nothing is opened and step 3 stays unmarked, even though the
    // configurator runs.
    const struct {
        const char* name;
        Edit package;
        InstallMode mode;
        bool incomplete;
        bool useWebServer;
        bool keepConfigurator;  // the user leaves "Run Configuration Tool" ticked
        const char* body;
        bool readmeOffered;
        bool configuratorShown;
        bool configuratorEnabled;
        bool runConfigurator;
        std::vector<std::string> opened;
        bool postInstallDone;
    } cases[] = {
        {"configure only", interactive, InstallMode::Configure, false, true, true,
         "Please click Finish to exit this wizard and configure the application.\n", false, true, false, true, {},
         true},
        {"failed", interactive, InstallMode::FreshInstall, true, true, true,
         "A problem occured during installation.\n\nYou may run this installer again to complete the tasks.\n", false,
         false, true, false, {}, false},
        {"interactive post-install", interactive, InstallMode::FreshInstall, false, true, true,
         "This wizard has successfully completed all installation tasks.\n\nClick Finish to configure\nDemo Shop.\n",
         true, true, true, true, {postInstall}, true},
        {"interactive post-install, continued", interactive, InstallMode::Continue, false, true, false,
         "This wizard has successfully completed all installation tasks.\n\nClick Finish to configure\nDemo Shop.\n",
         true, true, true, false, {postInstall}, true},
        {"interactive post-install without web server", interactive, InstallMode::FreshInstall, false, false, true,
         "This wizard has successfully completed all installation tasks.\n\nYou may need to run this installer again "
         "to complete configuration of\nDemo Shop using the target web server.\n",
         true, true, true, true, {}, false},
        {"configuration files", asPacked, InstallMode::FreshInstall, false, true, true,
         "This wizard has successfully completed all installation tasks.\nThe application must be configured before "
         "use.\n\nClick Finish to exit the wizard and configure\nDemo Shop.\n",
         true, true, true, true, {}, false},
        {"nothing to configure", bare, InstallMode::FreshInstall, false, true, true,
         "This wizard has successfully completed all installation tasks.\n\nClick Finish to exit the wizard.", false,
         false, true, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Repack(c.package);
        RemoteTarget();
        // A remote server that supports chmod shows no permissions warning, which would otherwise
        // put a box over the page.
        installer->serverCaps.chmodWorks = true;
        installer->SetMode(c.mode);
        installer->useWebServer = c.useWebServer;
        RunWizard([&](MyWizard& wizard) {
            // Set before the page is shown, because the page chooses its text when it is entered.
            wizard.installIncomplete = c.incomplete;
            wizard.ShowPage(wizard.Page(Page::Done));
            const wxWindow& page = *wizard.Page(Page::Done);
            // A substring match lets other text on the page be there too. On failure, the whole
            // text is streamed out.
            EXPECT_NE(gui::AllTexts(page).find(c.body), std::string::npos) << gui::AllTexts(page);
            EXPECT_EQ(Shown(page, WizardPage_Done::kViewReadmeId), c.readmeOffered);
            EXPECT_EQ(Shown(page, WizardPage_Done::kRunConfiguratorId), c.configuratorShown);
            const auto* configurator = gui::Find<wxCheckBox>(page, WizardPage_Done::kRunConfiguratorId);
            EXPECT_EQ(configurator->IsEnabled(), c.configuratorEnabled);
            // On the completion page only Finish stays enabled: Back and Cancel are off.
            EXPECT_TRUE(wizard.NextButton()->IsEnabled());
            EXPECT_FALSE(wizard.BackButton()->IsEnabled());
            EXPECT_FALSE(wizard.CancelButton()->IsEnabled());
            // Only a box the user could change is unticked. In the configure-only case the box is
            // disabled and the configurator runs anyway.
            if (configurator->IsEnabled() && !c.keepConfigurator)
                gui::SetChecked(page, WizardPage_Done::kRunConfiguratorId, false);
            gui::Click(wizard, wxID_FORWARD);  // Finish
        });
        EXPECT_EQ(runConfigurator, c.runConfigurator);
        EXPECT_EQ(Opened(), c.opened);
        EXPECT_EQ(installer->stepDone[3], c.postInstallDone);
        // The store's markers hold steps 0, 2, 3 and 4, so stepDone[3] is compared with position
        // 2.
        const auto saved = SavedStepMarkers();
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ((*saved)[2], c.postInstallDone);  // markers 0, 2, 3, 4
    }
}

// Only a remote server without chmod gets the warning, and it does so even when the installation
// failed. A local target never does, whatever `chmodWorks` says.
TEST_F(ReviewDonePagesTest, ServerWithoutChmodGetsTheListOfPermissionsToSetByHand) {
    const std::string warning =
        "The FTP server does not support the setting\nof file or folder permissions.\n\n"
        "The following permissions can be set manually\nin order to secure this product.\n\n"
        "Permissions are given in the format of the UNIX\n'chmod' command:\n\n"
        "data/ 777\nconfig.php 666\n";
    const struct {
        const char* name;
        bool remote;
        bool chmodWorks;
        bool incomplete;
        std::string warning;
    } cases[] = {
        {"remote without chmod", true, false, false, warning},
        {"remote without chmod, failed", true, false, true, warning},
        {"remote with chmod", true, true, false, ""},
        {"local", false, false, false, ""},
    };
    Pack();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteTarget();
        installer->isRemote = c.remote;
        installer->serverCaps.chmodWorks = c.chmodWorks;
        RunWizard([&](MyWizard& wizard) {
            wizard.installIncomplete = c.incomplete;
            wizard.ShowPage(wizard.Page(Page::Done));
            // The warning is posted to the page; what is posted after it
            // arrives while the warning is up, or finds that none came.
            std::string said;
            std::string caption;
            bool settled = false;
            // Queued after the page's own posted call, this runs inside the warning's modal loop
            // if a warning was shown, or after the page has settled if not. It ends every modal
            // dialog except the wizard and keeps the last one's message and title.
            wizard.Page(Page::Done)->CallAfter([&] {
                settled = true;
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* box = dynamic_cast<wxDialog*>(window); box && box != &wizard && box->IsModal()) {
                        said = gui::MessageOf(*box);
                        caption = box->GetTitle().utf8_string();
                        box->EndModal(wxID_OK);
                    }
            });
            // If the queued call never runs, this fails, rather than `said` being compared while
            // still empty.
            EXPECT_TRUE(gui::WaitUntil([&] { return settled; }));
            EXPECT_EQ(said, c.warning);
            if (!c.warning.empty()) {
                EXPECT_EQ(caption, "Demo Shop Setup");
            }
            wizard.EndModal(wxID_CANCEL);
        });
    }
}

// Ticking the readme box and pressing Finish writes a copy of the readme and asks the shell to
// open it. The log then shows exactly that one path.
TEST_F(ReviewDonePagesTest, ReadmeIsWrittenToAPrivateFolderAndOpened) {
    Pack();
    RemoteTarget();
    installer->serverCaps.chmodWorks = true;
    RunWizard([&](MyWizard& wizard) {
        wizard.ShowPage(wizard.Page(Page::Done));
        gui::SetChecked(*wizard.Page(Page::Done), WizardPage_Done::kViewReadmeId, true);
        gui::Click(wizard, wxID_FORWARD);
    });
    const std::vector<std::string> opened = Opened();
    ASSERT_EQ(opened.size(), 1u);
    const fs::path copy = opened.front();
    EXPECT_EQ(copy.filename(), "Installer-Readme-0.txt");
    // In a folder of its own below the temporary folder, for this user only.
    EXPECT_EQ(copy.parent_path().parent_path(), fs::path(temp));
    struct stat folder {};
    ASSERT_EQ(stat(copy.parent_path().c_str(), &folder), 0);
    // Keeps only the permission bits, and expects read, write and search for the owner alone.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // Without this check, two empty readmes would pass the comparison below.
    EXPECT_FALSE(installer->LocalisedReadme().empty());
    EXPECT_EQ(ReadFile(copy), installer->LocalisedReadme());
}

// The name on the side picture of the completion page shrinks in steps of two
// points until it is narrower than 152 pixels, and stops at 6.
TEST(SidePictureName, ShrinksUntilItFits) {
    // For 18 points per size, the widths are 360 at 20 points down to 180 at 10, and 144 at 8,
    // which fits. The constant 151 fits at once, which shows that the search starts at 20.
    const struct {
        std::function<int(int)> widthAt;
        int pointSize;
    } cases[] = {
        {[](int) { return 151; }, 20},
        {[](int size) { return 9 * size; }, 16},  // 180, 162, 144
        {[](int size) { return 18 * size; }, 8},
        {[](int size) { return 19 * size; }, 6},  // 152 at 8 points
        {[](int) { return 152; }, 6},              // too wide even at 6
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFontSize(c.widthAt), c.pointSize);
}

TEST_F(ReviewDonePagesTest, ScreenshotsInBothLanguages) {
    // The suffix is empty for the default language. A non-empty suffix means translated text, so
    // Tr("Install") must then differ from the English.
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        Repack({});
        RemoteTarget("secret");
        installer->localDir = "/srv/sites/";
        installer->serverCaps = TestedServer(false);
        RunWizard([&](MyWizard& wizard) {
            wizard.ShowPage(wizard.Page(Page::Review));
            EXPECT_EQ(wizard.NextButton()->GetLabel().utf8_string(), Tr("Install"));
            if (!suffix.empty()) {
                EXPECT_NE(Tr("Install"), "Install");
            }
            gui::Screenshot(wizard, "wizard-review-remote" + suffix);
            // Switching to local and entering the review again gives the second screenshot its
            // local sections.
            installer->isRemote = false;
            ShowAfresh(wizard, Page::Review);
            gui::Screenshot(wizard, "wizard-review-local" + suffix);

            const struct {
                InstallMode mode;
                bool incomplete;
                const char* name;
            } endings[] = {
                {InstallMode::FreshInstall, false, "wizard-done"},
                {InstallMode::Configure, false, "wizard-done-configure"},
                {InstallMode::FreshInstall, true, "wizard-done-failed"},
            };
            // Each ending sets the mode and the failure flag before the completion page is entered
            // again, because the page reads both on entry.
            for (const auto& ending : endings) {
                installer->SetMode(ending.mode);
                wizard.installIncomplete = ending.incomplete;
                ShowAfresh(wizard, Page::Done);
                gui::Screenshot(wizard, ending.name + suffix);
            }
            wizard.EndModal(wxID_CANCEL);
        });
        });
}

}  // namespace
