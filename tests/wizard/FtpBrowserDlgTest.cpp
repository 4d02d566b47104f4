// The FTP folder browser on the screen against proftpd on loopback: the tree
// it fills, the web root it preselects, links, a folder it may not enter, a
// new folder, the path it gives back, and Browse on the FTP account page.
#include "tests/wizard/WizardKit.h"

#include "engine/Translate.h"
#include "tests/common/LoopbackServers.h"
#include "wizard/FtpBrowserDlg.h"
#include "wizard/FtpBrowserNewDlg.h"
#include "wizard/SizeGrip.h"

#include <wx/treectrl.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using Browser = CFTPBrowserDlg;

// An upper bound for each wait; the browser lists folders in the background over a real FTP
// connection, so the tree fills some time after the dialog shows.
constexpr std::chrono::minutes kLimit{2};

// The account's home:
//   htdocs/ is not there; public_html/ and www/ are, and public_html comes
//   first among the usual web roots
//   My Folder/inner/locked/   the FTP user may not enter locked/
//   site -> public_html   a link to a folder
//   home.php -> index.php a link to a file
//   locked/               nor this one
class FtpBrowserDlgTest : public wizardkit::WizardTest {
protected:
    void SetUp() override {
        // The daemon's log is printed if it did not start, since nothing else in the fixture can
        // work without it.
        ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
        const fs::path home = ftp.Home();
        fs::create_directories(home / "public_html");
        fs::permissions(home / "public_html", fs::perms::all);  // the FTP user makes a folder in it
        fs::create_directories(home / "www");
        fs::create_directories(home / "My Folder" / "inner");
        // Both links are relative to the home, so they resolve the same way however the server
        // presents that home.
        fs::create_directory_symlink("public_html", home / "site");
        std::ofstream(home / "index.php") << "<?php\n";
        fs::create_symlink("index.php", home / "home.php");
        // owner_all takes every permission from group and others, which is how both locked folders
        // become ones the FTP user may not enter.
        for (const fs::path& locked : {home / "locked", home / "My Folder" / "inner" / "locked"}) {
            fs::create_directory(locked);
            fs::permissions(locked, fs::perms::owner_all);
        }
        Pack();
    }

    // The browser's account is taken from the running daemon's settings, in the order host, port,
    // user, password.
    FtpBrowserAccount Account() const {
        const InstallSettings& s = ftp.Settings();
        return {s.ftpHost, s.ftpPort, s.ftpUser, s.ftpPassword};
    }

    // The labels come back sorted byte-wise so the comparison does not depend on the tree's order;
    // capitals sort first, which is why "My Folder" comes before "locked".
    static std::vector<std::string> Children(const wxTreeCtrl& tree, const wxTreeItemId& parent) {
        std::vector<std::string> labels;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
             child = tree.GetNextChild(parent, cookie))
            labels.push_back(tree.GetItemText(child).utf8_string());
        std::sort(labels.begin(), labels.end());
        return labels;
    }

    // Returns an invalid id when no child has that label, so callers test IsOk or poll until it
    // appears.
    static wxTreeItemId Child(const wxTreeCtrl& tree, const wxTreeItemId& parent, const std::string& label) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
             child = tree.GetNextChild(parent, cookie))
            if (tree.GetItemText(child).utf8_string() == label)
                return child;
        return {};
    }

    // Constructed with the fixture, before SetUp adds the folders.
    DaemonFtpServer ftp{FtpDaemon::Proftpd};
};

TEST_F(FtpBrowserDlgTest, TheTreeShowsWhatCanBeEnteredAndPreselectsTheWebRoot) {
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        // The loop reuses the same server home for every language, so the folder the previous run
        // made is removed first.
        fs::remove_all(ftp.Home() / "public_html" / "New Site");

        Browser browser(nullptr, *installer, Account(), "/", "Browse for FTP folder", wxSize(400, 300));
        std::string refusal;
        gui::OnNextModal([&](wxDialog&) {
            auto& tree = *gui::Find<wxTreeCtrl>(browser, Browser::kIdTree);
            const wxTreeItemId root = tree.GetRootItem();
            // The selection moving off the root shows that the listing has arrived and the web
            // root has been preselected.
            ASSERT_TRUE(gui::WaitUntil(
                [&] { return tree.GetSelection().IsOk() && tree.GetSelection() != root; }, kLimit))
                << LogText();
            // Only folders and the link to a folder are listed; index.php and home.php do not
            // appear.
            EXPECT_EQ(Children(tree, root),
                      (std::vector<std::string>{"My Folder", "locked", "public_html", "site", "www"}));
            EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "public_html");
            EXPECT_EQ(tree.GetItemImage(Child(tree, root, "site")), Browser::kLinkIcon);
            EXPECT_NE(gui::Find<CSizeGrip>(browser, Browser::kIdSizeGrip), nullptr);
            gui::Screenshot(browser, "ftp-browser" + suffix);

            // A folder the server refuses: listed in the background it only
            // gets the no-access icon; expanded by the user it is also told.
            const wxTreeItemId locked = Child(tree, root, "locked");
            EXPECT_TRUE(gui::WaitUntil([&] { return tree.GetItemImage(locked) == Browser::kNoAccessIcon; }, kLimit));
            const wxTreeItemId myFolder = Child(tree, root, "My Folder");
            tree.Expand(myFolder);
            wxTreeItemId inner;
            wxTreeItemId lockedInside;
            // The lookups are repeated on each poll because inner and its children only appear as
            // the background listing reaches them.
            ASSERT_TRUE(gui::WaitUntil(
                [&] {
                    inner = Child(tree, myFolder, "inner");
                    lockedInside = inner.IsOk() ? Child(tree, inner, "locked") : wxTreeItemId();
                    return lockedInside.IsOk();
                },
                kLimit))
                << LogText();
            // Queued before the expansion, since the permission box comes up while or after the
            // folder is listed.
            gui::OnNextModal([&](wxDialog& box) {
                refusal = gui::MessageOf(box);
                gui::Click(box, wxID_OK);
            });
            tree.Expand(lockedInside);
            // The box may come up only once the listing returns, so the wait ends when its script
            // has run.
            EXPECT_TRUE(gui::WaitUntil([&] { return gui::PendingModalScripts() == 0; }, kLimit)) << LogText();
            EXPECT_EQ(tree.GetItemImage(lockedInside), Browser::kNoAccessIcon);

            // A new folder under public_html: "/" refused, spaces trimmed.
            const wxTreeItemId publicHtml = Child(tree, root, "public_html");
            tree.SelectItem(publicHtml);
            std::string refusedName;
            gui::OnNextModal([&](wxDialog& ask) {
                EXPECT_EQ(ask.GetTitle().utf8_string(), Tr("New FTP Folder"));
                gui::SetText(ask, CFTPBrowserNewDlg::kIdName, "a/b");
                // The refusal box opens inside the New FTP Folder dialog's OK click, so its script
                // is queued within that dialog's script, and the dialog stays modal afterwards.
                gui::OnNextModal([&](wxDialog& box) {
                    refusedName = gui::MessageOf(box);
                    gui::Click(box, wxID_OK);
                });
                gui::Click(ask, CFTPBrowserNewDlg::kIdOk);
                EXPECT_TRUE(ask.IsModal());
                // The spaces are trimmed: the server ends up with "New Site", which is what the
                // later checks look for.
                gui::SetText(ask, CFTPBrowserNewDlg::kIdName, "  New Site  ");
                gui::Screenshot(ask, "ftp-browser-new-folder" + suffix);
                gui::Click(ask, CFTPBrowserNewDlg::kIdOk);
            });
            gui::Click(browser, Browser::kIdNewFolder);
            EXPECT_EQ(refusedName, Tr("Please enter a valid folder name and try again."));
            EXPECT_TRUE(gui::WaitUntil([&] { return Child(tree, publicHtml, "New Site").IsOk(); }, kLimit))
                << LogText();
            EXPECT_TRUE(fs::is_directory(ftp.Home() / "public_html" / "New Site"));

            tree.SelectItem(Child(tree, publicHtml, "New Site"));
            gui::Click(browser, Browser::kIdOk);
        });
        // The browser ends with its own kEndOk code, not wxID_OK.
        EXPECT_EQ(browser.ShowModal(), Browser::kEndOk);
        // The path is built from the root "/" and the labels down to the selected item.
        EXPECT_EQ(browser.selectedPath, "/public_html/New Site");
        EXPECT_EQ(refusal, WithValue(Tr("You do not have permission to access to the folder %s\n"),
                                     "/My Folder/inner/locked"));
        EXPECT_EQ(gui::PendingModalScripts(), 0);
        // The installer is dropped and packed again so that the next language starts from a new
        // one.
        installer.reset();
        catalogue = archive{};
        Pack();
        });
}

// Drags the grip by (dx, dy) as the mouse would: press, move, release.
void DragGrip(CSizeGrip& grip, int dx, int dy) {
    // Every event starts at (4, 4) inside the grip and goes straight to the grip's handlers; the
    // left button counts as down for every event except the release.
    const wxPoint start(4, 4);
    const auto send = [&](wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        event.SetEventObject(&grip);
        grip.ProcessWindowEvent(event);
    };
    send(wxEVT_LEFT_DOWN, start);
    send(wxEVT_MOTION, start + wxPoint(dx, dy));
    send(wxEVT_LEFT_UP, start + wxPoint(dx, dy));
}

// The scriptable server lets no passive data connection through and takes
// its time over every reply: the browser is seen connecting, then finds
// active mode and says so in the log. The root itself may be chosen, and
// the grip resizes the dialog.
TEST_F(FtpBrowserDlgTest, ConnectsThroughABlockedPassiveModeAndGivesBackTheRoot) {
    // A 250 ms delay on each reply keeps the dialog in its connecting state long enough to be
    // checked and captured.
    ScriptableFtpServer slow({.brokenPassive = true, .delayMs = 250});
    ASSERT_TRUE(slow.IsRunning()) << slow.Log();
    // Written in capitals so the preselection shows that the usual web root names match regardless
    // of case.
    fs::create_directories(slow.Home() / "HTDOCS");
    const InstallSettings& s = slow.Settings();
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        Browser browser(nullptr, *installer, {s.ftpHost, s.ftpPort, s.ftpUser, s.ftpPassword}, "/",
                        "Browse for FTP folder", wxSize(400, 300));
        gui::OnNextModal([&](wxDialog&) {
            EXPECT_NE(gui::AllTexts(browser).find(Tr("Connecting to server..")), std::string::npos);
            gui::Screenshot(browser, "ftp-browser-connecting" + suffix);
            auto& tree = *gui::Find<wxTreeCtrl>(browser, Browser::kIdTree);
            const wxTreeItemId root = tree.GetRootItem();
            ASSERT_TRUE(gui::WaitUntil(
                [&] { return tree.GetSelection().IsOk() && tree.GetSelection() != root; }, kLimit))
                << LogText();
            EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "HTDOCS");  // the usual names match in any case
            EXPECT_NE(LogText().find("FTP Browser unable to connect. Firewall problem? Switching mode\n"),
                      std::string::npos)
                << LogText();

            auto& grip = *gui::Find<CSizeGrip>(browser, Browser::kIdSizeGrip);
            const wxSize before = browser.GetSize();
            // A drag of (60, 40) grows the dialog by exactly that much; a drag of (-2000, -2000)
            // would go below the minimum size, so the dialog stops at GetMinSize.
            DragGrip(grip, 60, 40);
            EXPECT_TRUE(gui::WaitUntil([&] { return browser.GetSize() == before + wxSize(60, 40); }, kLimit))
                << browser.GetSize().x << "x" << browser.GetSize().y;
            DragGrip(grip, -2000, -2000);
            EXPECT_TRUE(gui::WaitUntil([&] { return browser.GetSize() == browser.GetMinSize(); }, kLimit))
                << browser.GetSize().x << "x" << browser.GetSize().y;

            // The root may be chosen like any folder, and it comes back as "/".
            tree.SelectItem(root);
            gui::Click(browser, Browser::kIdOk);
        });
        EXPECT_EQ(browser.ShowModal(), Browser::kEndOk);
        EXPECT_EQ(browser.selectedPath, "/");
        installer.reset();
        catalogue = archive{};
        Pack();
    });
}

TEST_F(FtpBrowserDlgTest, BrowseOnTheAccountPagePutsTheChosenFolderIntoTheField) {
    // The wizard's FTP port is pointed at the daemon before the account page, so Browse connects
    // to it.
    installer->ftpPort = ftp.Settings().ftpPort;
    RunWizard([&](MyWizard& wizard) {
        ASSERT_NO_FATAL_FAILURE(GoToAccountPage(wizard));
        wxWindow& page = *wizard.Page(WizardPageId::FtpAccount);
        const InstallSettings& s = ftp.Settings();
        Fill(page, s.ftpHost, s.ftpUser, s.ftpPassword, "");
        gui::OnNextModal([&](wxDialog& browser) {
            EXPECT_EQ(browser.GetTitle().utf8_string(), Tr("Browse for FTP folder"));
            auto& tree = *gui::Find<wxTreeCtrl>(browser, Browser::kIdTree);
            ASSERT_TRUE(gui::WaitUntil(
                [&] { return tree.GetSelection().IsOk() && tree.GetSelection() != tree.GetRootItem(); }, kLimit));
            gui::Click(browser, Browser::kIdOk);
        });
        gui::Click(page, WizardPage_FTP_Account::kBrowseId);
        // The folder field receives the chosen path without its leading slash, and the location
        // adds the package folder name "shop" to it.
        EXPECT_EQ(gui::TextOf(page, WizardPage_FTP_Account::kFolderId), "public_html");
        EXPECT_EQ(gui::TextOf(page, WizardPage_FTP_Account::kLocationId), "public_html/shop");
        wizard.EndModal(wxID_CANCEL);
    });
}

}  // namespace
