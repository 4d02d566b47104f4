// The login prompt in its two forms: what it starts with, what may be
// edited, and that OK hands back exactly what was typed.
#include "tests/common/gui/GuiTest.h"
#include "tests/engine/LocalInstallKit.h"
#include "wizard/HttpAuthDlg.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <optional>

namespace {

using Dlg = CHTTPAuthDlg;

// typedUser left as nullopt keeps the user field untouched; button is either the OK id or the
// Cancel id; only the web login lets the user name be edited.
struct Case {
    const char* what;
    LoginFor purpose;
    std::optional<std::string> typedUser;  // nothing: left as it was
    std::string typedPassword;
    int button;
    bool userEditable;
    std::string message;
};

class HttpAuthDlgTest : public kit::LocalInstallTest {
protected:
    // Every case starts from this known FTP login, which both purposes show in their fields.
    void SetUp() override {
        LocalInstallTest::SetUp();
        Start(target);
        installer->ftpUser = "ksuser";
        installer->ftpPassword = "old secret";
    }
};

const std::string kFtpMessage = "Please enter the password for this FTP account,\nthen click OK to proceed.";
const std::string kWebMessage =
    "Authorization is required to obtain access to this web site.\nPlease enter a username and password below, then "
    "click OK\nto proceed.";

TEST_F(HttpAuthDlgTest, StartsWithTheFtpLoginAndReturnsWhatWasTyped) {
    const Case cases[] = {
        {"the FTP account's password", LoginFor::FtpAccount, std::nullopt, "new secret", Dlg::kIdOk, false,
         kFtpMessage},
        {"an empty password is an answer", LoginFor::FtpAccount, std::nullopt, "", Dlg::kIdOk, false, kFtpMessage},
        {"a web login replaces both", LoginFor::WebServer, " web user ", "p@ss word", Dlg::kIdOk, true, kWebMessage},
        {"cancelled", LoginFor::WebServer, "someone", "x", Dlg::kIdCancel, true, kWebMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog per case over the same installer, so each one starts from "ksuser" and
        // "old secret".
        Dlg dialog(nullptr, *installer, c.purpose);
        gui::OnNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle().utf8_string(), "Demo Shop Setup");
            EXPECT_NE(gui::AllTexts(shown).find(c.message), std::string::npos) << gui::AllTexts(shown);
            EXPECT_EQ(gui::TextOf(shown, Dlg::kIdUser), "ksuser");
            EXPECT_EQ(gui::TextOf(shown, Dlg::kIdPassword), "old secret");
            EXPECT_EQ(gui::Find<wxTextCtrl>(shown, Dlg::kIdUser)->IsEditable(), c.userEditable);
            EXPECT_TRUE(gui::Find<wxTextCtrl>(shown, Dlg::kIdPassword)->IsEditable());
            if (c.typedUser)
                gui::SetText(shown, Dlg::kIdUser, *c.typedUser);
            gui::SetText(shown, Dlg::kIdPassword, c.typedPassword);
            gui::Click(shown, c.button);
        });
        const int result = dialog.ShowModal();

        // Nothing is checked for a cancelled dialog beyond its result.
        if (c.button == Dlg::kIdCancel) {
            EXPECT_EQ(result, wxID_CANCEL);
            continue;
        }
        EXPECT_EQ(result, wxID_OK);
        // An untouched user field gives back "ksuser"; a typed one, such as " web user ", comes
        // back exactly as typed, spaces included.
        EXPECT_EQ(dialog.userName, c.typedUser.value_or("ksuser"));
        EXPECT_EQ(dialog.password, c.typedPassword);
        // The dialog only answers; the installer keeps its login.
        EXPECT_EQ(installer->ftpPassword, "old secret");
    }
    EXPECT_EQ(gui::PendingModalScripts(), 0);
}

TEST_F(HttpAuthDlgTest, Screenshots) {
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        for (const LoginFor purpose : {LoginFor::FtpAccount, LoginFor::WebServer}) {
            // Both purposes are captured in each language, with a fixed size so the pictures are
            // comparable.
            Dlg dialog(nullptr, *installer, purpose, wxID_ANY, wxSize(400, 300));
            gui::OnNextModal([&](wxDialog& shown) {
                gui::Screenshot(shown, (purpose == LoginFor::FtpAccount ? "login-ftp" : "login-web") + suffix);
                gui::Click(shown, Dlg::kIdCancel);
            });
            dialog.ShowModal();
        }
        });
}

}  // namespace
