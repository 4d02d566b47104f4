// The error dialog as the actions page shows a worker's message: the
// one-time offer of the log, Retry and Cancel for a worker that waits for the
// choice, and how the dialogs look in English and German.
#include "engine/ActionSequence.h"
#include "report/ContactDetailsDlg.h"
#include "report/ErrorDlg.h"
#include "report/ErrorMessage.h"
#include "report/ErrorReport.h"
#include "tests/report/ReportWindowsFixture.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <atomic>

namespace {

using namespace report_test;

const std::string kQuestion =
    "\n\nWould you like to send a log of this setup procedure\nto the provider of this installer in order to report "
    "this event?";

bool IsShown(const wxWindow& dialog, int id) { return dialog.FindWindow(id)->IsShown(); }

bool IsTicked(const wxWindow& dialog, int id) { return gui::Find<wxCheckBox>(dialog, id)->GetValue(); }

// The message as the user reads it (no mnemonics).
std::string ShownMessage(const wxWindow& dialog) {
    for (const wxWindow* child : dialog.GetChildren())
        for (const wxWindow* inner : child->GetChildren())
            if (auto* text = dynamic_cast<const wxStaticText*>(inner))
                return text->GetLabelText().utf8_string();
    return {};
}

using ErrorDialogTest = ReportWindowsTest;

TEST_F(ErrorDialogTest, TheLogIsOfferedWithTheFirstErrorOnly) {
    // An address with "&" shows as written, not as a keyboard mnemonic.
    const std::string text = "No answer from http://127.0.0.1/ks-setup.php?cmd=ping&x=1";
    gui::OnNextModal([&](wxDialog& dialog) {
        EXPECT_EQ(ShownMessage(dialog), text + kQuestion + "\n");
        EXPECT_TRUE(IsShown(dialog, CErrorDlg::kSendLogId));
        EXPECT_TRUE(IsTicked(dialog, CErrorDlg::kSendLogId));
        EXPECT_TRUE(IsShown(dialog, CErrorDlg::kViewLogId));
        EXPECT_EQ(gui::TextOf(dialog, CErrorDlg::kOkId), "OK");
        EXPECT_FALSE(IsShown(dialog, CErrorDlg::kCancelId));
        EXPECT_EQ(dialog.GetTitle().utf8_string(), installer->SetupTitle());
        EXPECT_TRUE(dialog.GetIcon().IsOk());
        EXPECT_EQ(wxWindow::FindFocus(), dialog.FindWindow(CErrorDlg::kOkId));

        // View Log opens a copy of the log and leaves the dialog up.
        gui::Click(dialog, CErrorDlg::kViewLogId);
        ASSERT_EQ(Opened().size(), 1u);
        EXPECT_EQ(ReadFile(Opened()[0]), LogText());
        EXPECT_TRUE(dialog.IsModal());

        gui::SetChecked(dialog, CErrorDlg::kSendLogId, false);
        gui::Click(dialog, CErrorDlg::kOkId);
    });
    EXPECT_TRUE(ShowErrorMessage(nullptr, *installer, {5, text, true, false}));

    gui::OnNextModal([&](wxDialog& dialog) {
        EXPECT_EQ(ShownMessage(dialog), "Upload failed.\n");
        EXPECT_FALSE(IsShown(dialog, CErrorDlg::kSendLogId));
        EXPECT_FALSE(IsTicked(dialog, CErrorDlg::kSendLogId));
        EXPECT_FALSE(IsShown(dialog, CErrorDlg::kViewLogId));
        gui::Click(dialog, CErrorDlg::kOkId);
    });
    EXPECT_TRUE(ShowErrorMessage(nullptr, *installer, {5, "Upload failed.", true, false}));
}

// Stands for a Loader step that offers Retry and waits for the user.
class AskingOperations : public kit::IdleOperations {
public:
    explicit AskingOperations(Installer& installer) : installer_(installer) {}
    bool InstallLoaders(InstallerWorkerThread& worker) override {
        answer = worker.WaitForAnswer(installer_.stepProgress, 5, "The Loader server did not answer.", false);
        return answer == kAnswerRetry;
    }
    std::atomic<int> answer{-1};

private:
    Installer& installer_;
};

TEST_F(ErrorDialogTest, RetryAndCancelReachTheWaitingWorker) {
    const struct {
        const char* name;
        int button;
        int received;
        bool result;  // the page goes on by itself
    } cases[] = {
        {"retry", CErrorDlg::kOkId, kAnswerRetry, false},
        {"cancel", CErrorDlg::kCancelId, kAnswerCancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        AskingOperations asking(*installer);
        installer->operations = &asking;
        ASSERT_TRUE(installer->StartAction(kActionInstallLoaders));
        ASSERT_TRUE(sink.WaitUntil([this] { return !sink.messages.empty(); }));
        const kit::RecordingSink::Message sent = sink.messages[0];
        ASSERT_TRUE(sent.offerRetry);

        gui::OnNextModal([&](wxDialog& dialog) {
            EXPECT_EQ(gui::TextOf(dialog, CErrorDlg::kOkId), "Retry");
            EXPECT_TRUE(IsShown(dialog, CErrorDlg::kCancelId));
            EXPECT_EQ(gui::TextOf(dialog, CErrorDlg::kCancelId), "Cancel");
            EXPECT_FALSE(IsShown(dialog, CErrorDlg::kSendLogId));
            gui::Click(dialog, c.button);
        });
        EXPECT_EQ(ShowErrorMessage(nullptr, *installer, {sent.kind, sent.text, false, sent.offerRetry}), c.result);
        installer->WaitForWorkers();
        EXPECT_EQ(asking.answer.load(), c.received);
    }
}

// The dialogs as the user sees them, for a look at the saved pictures: every
// control of the error dialog at once (log offer and Retry), the log offer
// alone, and the contact details.
TEST_F(ErrorDialogTest, Screenshots) {
    const std::string text = "An error occured running a test script on the server:\nCouldn't connect to server\n";
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        const std::string viewLog = suffix.empty() ? "View Log" : "Protokoll anzeigen";
        const std::string contactTitle = suffix.empty() ? "Setup" : "Installation";

        for (const bool offerRetry : {false, true}) {
            ResetReportOffer();
            gui::OnNextModal([&](wxDialog& dialog) {
                EXPECT_EQ(gui::TextOf(dialog, CErrorDlg::kViewLogId), viewLog);
                EXPECT_EQ(gui::TextOf(dialog, CErrorDlg::kOkId), offerRetry ? "Retry" : "OK");
                gui::Screenshot(dialog, (offerRetry ? "error-dialog-retry" : "error-dialog-offer-log") + suffix);
                gui::SetChecked(dialog, CErrorDlg::kSendLogId, false);
                gui::Click(dialog, CErrorDlg::kOkId);
            });
            ShowErrorMessage(nullptr, *installer, {5, text, true, offerRetry});
        }

        gui::OnNextModal([&](wxDialog& dialog) {
            EXPECT_EQ(dialog.GetId(), CContactDetailsDlg::kDialogId);
            EXPECT_EQ(dialog.GetTitle().utf8_string(), contactTitle);
            gui::Screenshot(dialog, "contact-details" + suffix);
            gui::Click(dialog, CContactDetailsDlg::kCancelId);
        });
        EXPECT_FALSE(SendErrorReport(nullptr, *installer, text));
        });
}

}  // namespace
