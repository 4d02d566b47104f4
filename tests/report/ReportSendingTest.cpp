// Sending an error report from the windows to the loopback vendor site's
// mailer: every form field arrives, a mailer that does not take the report
// leads the user to the log, and a cancelled contact dialog does nothing.
#include "engine/ActionSequence.h"
#include "report/ContactDetailsDlg.h"
#include "report/ErrorDlg.h"
#include "report/ErrorMessage.h"
#include "report/ErrorReport.h"
#include "tests/common/VendorSite.h"
#include "tests/report/ReportWindowsFixture.h"

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include <sstream>

namespace {

using namespace report_test;
using kit::fs::equivalent;

const std::string kMessage = "Unable to execute post-install script:\nCouldn't connect to server";

// How a message box shows `text`: a static text per line, blank lines as
// space between them.
std::string AsBoxLines(const std::string& text) {
    // std::getline splits at each '\n' and drops empty lines, and every kept line gets its own
    // '\n'. For example, "a\n\nb" becomes "a\nb\n", so a blank line between paragraphs leaves no
    // trace in the comparison.
    std::string lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines += line + "\n";
    return lines;
}

// A message box as the user saw it.
struct Box {
    std::string title;
    std::string text;
    // Stays 0 when the dialog is not a wxGenericMessageDialog, so the icon checks in the tests
    // then fail.
    long style = 0;
};

class ReportSendingTest : public ReportWindowsTest {
protected:
    void SetUp() override {
        // Checked before the base SetUp, so a vendor site that did not start stops the test before
        // the installer is started.
        ASSERT_TRUE(vendor.IsRunning()) << vendor.Logs();
        ReportWindowsTest::SetUp();
        catalogue.manufacturerEmail = "maker@example.invalid";
    }

    // Ticks nothing away in the error dialog: the report is asked for.
    static void AcceptTheOffer() {
        // Each OnNextModal script answers the next modal dialog in turn, so the scripts must be
        // queued before the call that shows the dialogs, in the order the dialogs come up.
        gui::OnNextModal([](wxDialog& dialog) {
            EXPECT_TRUE(gui::Find<wxCheckBox>(dialog, CErrorDlg::kSendLogId)->GetValue());
            gui::Click(dialog, CErrorDlg::kOkId);
        });
    }
    static void SendContact(const ContactDetails& contact) {
        // The contact is captured by value because the script runs later, after SendContact has
        // returned.
        gui::OnNextModal([contact](wxDialog& dialog) {
            for (const auto& [id, value] : {std::pair{CContactDetailsDlg::kNameId, contact.name},
                                            {CContactDetailsDlg::kEmailId, contact.email},
                                            {CContactDetailsDlg::kTelephoneId, contact.telephone}}) {
                EXPECT_EQ(gui::TextOf(dialog, id), "") << "fields start empty";
                gui::SetText(dialog, id, value);
            }
            gui::Click(dialog, CContactDetailsDlg::kSendId);
        });
    }
    // Reads the next message box and closes it; `screenshot` names its picture.
    static void ReadBox(Box& box, const std::string& screenshot = "") {
        // The box is captured by reference, so it must outlive the call that shows the dialog; the
        // tests declare it first.
        gui::OnNextModal([&box, screenshot](wxDialog& dialog) {
            box.title = dialog.GetTitle().utf8_string();
            box.text = gui::AllTexts(dialog);
            if (auto* generic = dynamic_cast<wxGenericMessageDialog*>(&dialog))
                box.style = generic->GetMessageDialogStyle();
            if (!screenshot.empty())
                gui::Screenshot(dialog, screenshot);
            gui::Click(dialog, wxID_OK);
        });
    }

    VendorSite vendor;
    // This address is the one the failure box tells the user to email the log to.
    const ScopedEnv supportEmail{"KS_SUPPORT_EMAIL", "help@example.invalid"};
};

TEST_F(ReportSendingTest, TheReportReachesTheMailerWithEveryField) {
    catalogue.reportUrl = vendor.ReportUrl();
    const ContactDetails cases[] = {
        {"Ann Example", "ann@example.invalid", "+49 30 1234567"},
        {"", "", ""},  // nothing entered: the parts are sent empty
    };
    // Each pass stores one more report on the vendor site, so after pass i the site holds i + 1
    // reports.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ContactDetails& contact = cases[i];
        SCOPED_TRACE(contact.name.empty() ? "no contact details" : "contact details");
        // Reset again on every pass, as SetUp does once, so the second pass starts from the same
        // offer state as the first.
        ResetReportOffer();
        AcceptTheOffer();
        SendContact(contact);
        Box box;
        ReadBox(box);
        EXPECT_TRUE(ShowErrorMessage(nullptr, *installer, {5, kMessage, true, false}));

        EXPECT_EQ(box.title, installer->SetupTitle());
        EXPECT_EQ(box.text, AsBoxLines("The report was sent successfully."));
        EXPECT_TRUE(box.style & wxICON_INFORMATION);
        const std::vector<VendorSite::Report> reports = vendor.Reports();
        // ASSERT rather than EXPECT, because reports.back() below needs at least one report.
        ASSERT_EQ(reports.size(), i + 1);
        EXPECT_EQ(reports.back(), (VendorSite::Report{
                                      {"name", contact.name},
                                      {"email", contact.email},
                                      {"tel", contact.telephone},
                                      {"msg", kMessage},  // without the question
                                      {"log", LogText()},
                                      {"package-name", catalogue.packageName},
                                      {"manufacturer", "not set"},
                                      {"manufacturer-email", "maker@example.invalid"},
                                  }));
    }
    // A report that was sent never asks the desktop to open anything.
    EXPECT_TRUE(Opened().empty());
}

TEST_F(ReportSendingTest, AMailerThatDoesNotTakeTheReportLeadsToTheLog) {
    catalogue.reportUrl = vendor.ReportUrl();
    const std::string expected = "There was a problem sending the error report to:\n" + vendor.ReportUrl() +
                                 "\n\nThis application will now open Explorer to show the folder\ncontaining the log "
                                 "file 'TelvaneInstallerLog_1700000000.txt'\n\nPlease email this file to "
                                 "help@example.invalid";
    // Both replies count as not taken; "OK\n" shows that a reply with a trailing newline is not
    // accepted either.
    for (const std::string reply : {"NOT STORED", "OK\n"}) {
        SCOPED_TRACE(reply);
        // Removing the open log makes Opened() list only what this pass asked for, so exactly one
        // entry is expected.
        std::filesystem::remove(openLog);
        vendor.SetBehaviour({{"mailer_reply", reply}});
        SendContact({"Ann Example", "", ""});
        Box box;
        // Only the "NOT STORED" pass takes a screenshot of the box.
        ReadBox(box, reply == "OK\n" ? "" : "report-failed");
        // Called directly, so no error dialog comes first and only the contact dialog and the box
        // are scripted.
        EXPECT_FALSE(SendErrorReport(nullptr, *installer, kMessage));

        EXPECT_EQ(box.title, installer->SetupTitle());
        EXPECT_EQ(box.text, AsBoxLines(expected));
        EXPECT_TRUE(box.style & wxICON_WARNING);
        ASSERT_EQ(Opened().size(), 1u);
        // equivalent compares the paths as files on disk, not as spelled, so a different spelling
        // of the run folder still matches.
        EXPECT_TRUE(equivalent(Opened()[0], dir.path() / "run")) << Opened()[0];
    }
    EXPECT_TRUE(vendor.Reports().empty());
}

TEST_F(ReportSendingTest, ACancelledContactDialogSendsAndShowsNothing) {
    catalogue.reportUrl = vendor.ReportUrl();
    AcceptTheOffer();
    gui::OnNextModal([](wxDialog& dialog) {
        gui::SetText(dialog, CContactDetailsDlg::kNameId, "Ann Example");
        gui::Click(dialog, CContactDetailsDlg::kCancelId);
    });
    // Would answer a box shown after the cancel.
    gui::OnNextModal([](wxDialog& dialog) {
        ADD_FAILURE() << "a box came up: " << gui::AllTexts(dialog);
        gui::Click(dialog, wxID_OK);
    });
    // Even with the contact dialog cancelled, ShowErrorMessage still returns true.
    EXPECT_TRUE(ShowErrorMessage(nullptr, *installer, {5, kMessage, true, false}));
    // The unused failure script is still pending, which shows no box appeared; forgetting it keeps
    // the fixture's TearDown check at zero.
    EXPECT_EQ(gui::PendingModalScripts(), 1);
    gui::ForgetModalScripts();
    EXPECT_TRUE(vendor.Reports().empty());
    EXPECT_TRUE(Opened().empty());
}

}  // namespace
