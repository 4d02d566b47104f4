// The advanced FTP settings dialog as the user meets it: what it shows for
// the values it is given, what OK hands back, and the entries it refuses
// with a warning while changing nothing.
#include "engine/Translate.h"
#include "tests/common/gui/GuiTest.h"
#include "tests/wizard/MessageBoxScript.h"
#include "wizard/FtpAdvancedDlg.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include <optional>

namespace {

using Dlg = CFTPAdvancedDlg;

// The exact warning the dialog shows for a refused folder name; each refusing case compares it
// with the text its message box carried, so a change in the dialog's wording must be made here
// too.
const std::string kFolderRefused =
    "Please enter a valid name for the package folder.\nThe name can be empty or short string like 'my_folder'.";
// The port warning, whose trailing newline is part of the text that has to match.
const std::string kPortRefused = "Please enter a valid port number.\n";

// The values handed to the dialog's constructor; a case overrides only the fields it names, and
// designated initializers have to follow this member order.
struct Given {
    int maxConnections = 5;
    bool multiConnections = true;
    std::string folderName = "shop";
    bool allowRename = true;
    int port = 21;
};

// What the script changes in the shown dialog before clicking OK; a field left as nullopt is not
// touched, so the dialog keeps the value it was given.
struct Typed {
    std::optional<bool> multiConnections = std::nullopt;
    std::optional<int> item = std::nullopt;  // chosen in the drop-down
    std::optional<std::string> port = std::nullopt;
    std::optional<std::string> folderName = std::nullopt;
};

// The drop-down state checked before typing, and only for cases that set it.
struct Shown {
    int item;  // selected in the drop-down, wxNOT_FOUND for none
    bool limitEnabled;
};

// A non-empty refusal means the script answers one warning box and then cancels, and the fields
// are compared with given; otherwise they are compared with after.
struct Case {
    const char* what;
    Given given = {};
    Typed typed = {};
    std::optional<Shown> shown = std::nullopt;  // before typing
    std::string refusal = {};                   // the warning; then the dialog is cancelled
    Given after = {};                           // the fields once the dialog ended
};

// Each case maps a given maxConnections to the drop-down: 5 selects item 1, 2 selects item 0, and
// 3 selects nothing while OK still hands back 3.
TEST(FtpAdvancedDlgTest, ShowsTheValuesAndTakesBackOnlyValidEntries) {
    const Case cases[] = {
        {.what = "a limit of 5 selects the second item",
         .given = {.maxConnections = 5},
         .shown = Shown{1, true},
         .after = {.maxConnections = 5}},
        {.what = "a limit of 2 selects the first item; a cleared box disables the limit",
         .given = {.maxConnections = 2, .multiConnections = false},
         .shown = Shown{0, false},
         .after = {.maxConnections = 2, .multiConnections = false}},
        {.what = "another limit selects nothing, and OK keeps it",
         .given = {.maxConnections = 3},
         .shown = Shown{wxNOT_FOUND, true},
         .after = {.maxConnections = 3}},
        {.what = "everything changed",
         .typed = {.multiConnections = false, .item = 0, .port = "2121", .folderName = "  my_folder  "},
         .after = {.maxConnections = 2, .multiConnections = false, .folderName = "my_folder", .port = 2121}},
        {.what = "port zero is a port", .typed = {.port = "0"}, .after = {.port = 0}},
        {.what = "an empty folder name is valid", .typed = {.folderName = ""}, .after = {.folderName = ""}},
        {.what = "one leading and one trailing slash are allowed",
         .typed = {.folderName = "/shop2/"},
         .after = {.folderName = "/shop2/"}},
        {.what = "a letter after the digits",
         .typed = {.item = 0, .port = "21a"},
         .refusal = kPortRefused},
        {.what = "an empty port", .typed = {.port = ""}, .refusal = kPortRefused},
        {.what = "a port too large for a number", .typed = {.port = "99999999999"}, .refusal = kPortRefused},
        {.what = "a slash inside the folder name", .typed = {.folderName = "a/b"}, .refusal = kFolderRefused},
        {.what = "a folder name of two dots", .typed = {.folderName = ".."}, .refusal = kFolderRefused},
        {.what = "the folder name is judged before the port",
         .typed = {.port = "x", .folderName = "a\\b"},
         .refusal = kFolderRefused},
        {.what = "without renaming only the port is read",
         .given = {.folderName = "shop", .allowRename = false},
         .typed = {.port = "990"},
         .after = {.folderName = "shop", .allowRename = false, .port = 990}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Given& g = c.given;
        // A fresh dialog per case, so no case sees what an earlier one typed.
        Dlg dialog(nullptr, g.maxConnections, g.multiConnections, g.folderName, g.allowRename, g.port,
                   "Advanced FTP Settings", wxSize(300, 300));
        // Filled by AnswerNextBox with each message box the dialog raised, then compared with the
        // single box a refusing case expects.
        std::vector<AskedBox> asked;
        gui::OnNextModal([&](wxDialog& shown) {
            auto* limit = gui::Find<wxChoice>(shown, Dlg::kIdMaxConnections);
            ASSERT_NE(limit, nullptr);
            EXPECT_EQ(gui::TextOf(shown, Dlg::kIdPort), std::to_string(g.port));
            EXPECT_EQ(gui::Find<wxCheckBox>(shown, Dlg::kIdMultiConnections)->GetValue(), g.multiConnections);
            // The folder name control exists only when renaming is allowed, and only then is its
            // text checked.
            EXPECT_EQ(shown.FindWindow(Dlg::kIdFolderName) != nullptr, g.allowRename);
            if (g.allowRename) {
                EXPECT_EQ(gui::TextOf(shown, Dlg::kIdFolderName), g.folderName);
            }
            if (c.shown) {
                EXPECT_EQ(limit->GetSelection(), c.shown->item);
                EXPECT_EQ(limit->IsEnabled(), c.shown->limitEnabled);
            }
            if (c.typed.multiConnections)
                gui::SetChecked(shown, Dlg::kIdMultiConnections, *c.typed.multiConnections);
            if (c.typed.item)
                limit->SetSelection(*c.typed.item);
            if (c.typed.port)
                gui::SetText(shown, Dlg::kIdPort, *c.typed.port);
            if (c.typed.folderName)
                gui::SetText(shown, Dlg::kIdFolderName, *c.typed.folderName);
            // The answer is queued before OK is clicked because the warning box comes up during
            // that click.
            if (!c.refusal.empty())
                AnswerNextBox(asked, wxID_OK);
            // A valid entry ends the modal loop here; a refused one leaves the dialog modal, which
            // the next check relies on.
            gui::Click(shown, Dlg::kIdOk);
            // Refused, the dialog is still there.
            EXPECT_EQ(shown.IsModal(), !c.refusal.empty());
            // Cancel is what makes ShowModal return wxID_CANCEL after a refusal.
            if (shown.IsModal())
                gui::Click(shown, Dlg::kIdCancel);
        });
        const int result = dialog.ShowModal();

        EXPECT_EQ(result, c.refusal.empty() ? wxID_OK : wxID_CANCEL);
        std::vector<AskedBox> expected;
        if (!c.refusal.empty())
            expected.push_back({"Validation Error", c.refusal});
        EXPECT_EQ(asked, expected);
        // Refused or cancelled, nothing changed.
        const Given& after = c.refusal.empty() ? c.after : c.given;
        EXPECT_EQ(dialog.maxConnections, after.maxConnections);
        EXPECT_EQ(dialog.multiConnections, after.multiConnections);
        EXPECT_EQ(dialog.folderName, after.folderName);
        EXPECT_EQ(dialog.port, after.port);
        // Every queued script must have run; forgetting any leftovers keeps a failed case from
        // answering boxes in the next one.
        EXPECT_EQ(gui::PendingModalScripts(), 0);
        gui::ForgetModalScripts();
    }
}

// Ticking and clearing the box enables and disables the drop-down each time, and Cancel leaves
// multiConnections at the true it was given.
TEST(FtpAdvancedDlgTest, TheConnectionLimitFollowsTheCheckBox) {
    Dlg dialog(nullptr, 5, true, "shop", true, 21, "Advanced FTP Settings");
    gui::OnNextModal([](wxDialog& shown) {
        wxWindow* limit = shown.FindWindow(Dlg::kIdMaxConnections);
        for (const bool multi : {false, true, false}) {
            gui::SetChecked(shown, Dlg::kIdMultiConnections, multi);
            EXPECT_EQ(limit->IsEnabled(), multi);
        }
        gui::Click(shown, Dlg::kIdCancel);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(dialog.multiConnections);
}

TEST(FtpAdvancedDlgTest, Screenshots) {
    // One screenshot per interface language and per layout, with and without the folder name
    // field, named with the language's suffix.
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        for (const bool allowRename : {true, false}) {
            Dlg dialog(nullptr, 5, true, "shop", allowRename, 21, wxString::FromUTF8(Tr("Advanced FTP Settings")),
                       wxSize(300, 300));
            gui::OnNextModal([&](wxDialog& shown) {
                gui::Screenshot(shown, (allowRename ? "ftp-advanced" : "ftp-advanced-no-rename") + suffix);
                gui::Click(shown, Dlg::kIdCancel);
            });
            dialog.ShowModal();
        }
        });
}

}  // namespace
