// Whole installations through the wizard, as a user clicks through them:
// into a folder that Apache serves, or over FTP to proftpd with Apache on the
// same address; with the web server test, the Loader from the loopback vendor
// site and the post-install script. The shop then answers over HTTP and the
// installation is remembered.
#include "tests/wizard/WizardKit.h"

#include "engine/Translate.h"
#include "tests/common/HttpGet.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/VendorSite.h"
#include "wizard/WizardPage_Actions.h"
#include "wizard/WizardPage_Done.h"
#include "wizard/WizardPage_HTTP.h"
#include "wizard/WizardPage_Install_Loc.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>

#include <sys/stat.h>

namespace {

using Page = WizardPageId;
namespace fs = std::filesystem;

// Whole installations take their time on a loaded machine.
constexpr std::chrono::minutes kStepLimit{2};
// The Loader's download stops after its first piece until the test lets it go.
const std::string kLoaderRelease = "loader-release";

class WizardInstallTest : public wizardkit::WizardTest {
protected:
    // Clicks through a local installation into Apache's document root; the
    // screenshots' names end in `suffix`.
    void InstallThroughTheWizard(const std::string& suffix) {
        const TempDir docroot;
        chmod(docroot.path().c_str(), 0755);  // the web server's user reads it
        LoopbackAddressClaim claim;
        LoopbackWebServer web{claim.Address(), docroot.path()};
        ASSERT_TRUE(web.IsRunning()) << web.Log();
        VendorSite vendor;
        ScopedVendorSite vendorAddresses{vendor};
        vendor.SetBehaviour({{"dl_chunk_bytes", 64}, {"dl_hold_until", kLoaderRelease}});
        Pack();
        const std::string folder = (docroot.path() / "sites/demo").string();

        RunWizard([&](MyWizard& wizard) {
            const auto next = [&] { gui::Click(wizard, wxID_FORWARD); };
            ASSERT_NO_FATAL_FAILURE(GoToLocationPage(wizard));

            // The folder does not exist yet: the page offers to make it.
            gui::SetText(*wizard.Page(Page::InstallLoc), WizardPage_Install_Loc::kFolderId, folder);
            gui::OnNextModal([](wxDialog& question) { gui::Click(question, wxID_YES); });
            gui::Screenshot(wizard, "wizard-location" + suffix);
            next();
            ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Http; }, kStepLimit)) << LogText();
            EXPECT_TRUE(fs::is_directory(folder));

            gui::SetText(*wizard.Page(Page::Http), WizardPage_HTTP::kUrlId, web.BaseUrl() + "sites/demo");
            gui::Screenshot(wizard, "wizard-web-server" + suffix);
            next();
            ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Review; }, kStepLimit)) << LogText();
            EXPECT_EQ(installer->httpUrl, web.BaseUrl() + "sites/demo/");
            EXPECT_EQ(wizard.NextButton()->GetLabel().utf8_string(), Tr("Install"));

            next();
            ASSERT_EQ(Current(wizard), Page::Actions);
            // Held in the middle of the Loader's download: the page shows
            // the task and how far the transfer has come.
            const auto& actions = static_cast<const WizardPage_Actions&>(*wizard.Page(Page::Actions));
            const auto* bar = gui::Find<wxGauge>(actions, WizardPage_Actions::kOverallBarId);
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(gui::WaitUntil([&] { return bar->GetValue() > 0 && bar->GetValue() < bar->GetRange(); },
                                       kStepLimit))
                << actions.TaskText() << "\n" << LogText();
            gui::Screenshot(wizard, "wizard-actions" + suffix);
            vendor.Release(kLoaderRelease);
            ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Done; }, kStepLimit)) << LogText();
            EXPECT_FALSE(wizard.installIncomplete);
            gui::Screenshot(wizard, "wizard-done-after-install" + suffix);
            next();  // Finish
        });

        const HttpReply page = HttpGet(web.BaseUrl() + "sites/demo/shop/index.php");
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("Welcome to Demo Shop"), std::string::npos) << page.body;
        EXPECT_NE(page.body.find("Pricing by the Telvane Loader 2.5"), std::string::npos) << page.body;
        EXPECT_TRUE(runConfigurator);  // the shop has a configuration file
        platform::SettingsBackend backend;
        const SettingsStore store(*installer, catalogue, backend);
        ASSERT_EQ(store.ListInstallations().size(), 1u);
        const std::array<bool, 4> steps = store.ReadStepMarkers(store.ListInstallations().front());
        EXPECT_TRUE(steps[0] && steps[1] && steps[2]) << "uploaded, verified, post-install script";
    }
};

TEST_F(WizardInstallTest, LocalInstallationFromTheFirstPageToFinish) {
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        InstallThroughTheWizard(suffix);
        installer.reset();
        catalogue = archive{};
        runConfigurator = false;
        fs::remove_all(dir / "config");  // each language installs afresh
        });
}

TEST_F(WizardInstallTest, RemoteInstallationFromTheFirstPageToFinish) {
    WebHost host;
    ASSERT_TRUE(host.IsRunning()) << host.Logs();
    chmod(host.Web().DocRoot().c_str(), 0755);
    const InstallSettings& ftp = host.FtpSettings();
    VendorSite vendor;
    ScopedVendorSite vendorAddresses{vendor};
    Pack();
    installer->ftpPort = ftp.ftpPort;

    RunWizard([&](MyWizard& wizard) {
        const auto next = [&] { gui::Click(wizard, wxID_FORWARD); };
        ASSERT_NO_FATAL_FAILURE(GoToAccountPage(wizard));
        Fill(*wizard.Page(Page::FtpAccount), ftp.ftpHost, ftp.ftpUser, ftp.ftpPassword, "");
        next();
        ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Http; }, kStepLimit)) << LogText();
        // The check found where the account's files appear on the web.
        EXPECT_EQ(gui::TextOf(*wizard.Page(Page::Http), WizardPage_HTTP::kUrlId), host.Web().BaseUrl());
        next();
        ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Review; }, kStepLimit)) << LogText();
        next();
        ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Done; }, kStepLimit)) << LogText();
        EXPECT_FALSE(wizard.installIncomplete);
        gui::Screenshot(wizard, "wizard-done-after-remote-install");
        next();  // Finish
    });

    const HttpReply page = HttpGet(host.Web().BaseUrl() + "shop/index.php");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Welcome to Demo Shop"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("Pricing by the Telvane Loader 2.5"), std::string::npos) << page.body;
    platform::SettingsBackend backend;
    const SettingsStore store(*installer, catalogue, backend);
    ASSERT_EQ(store.ListInstallations().size(), 1u);
    const std::array<bool, 4> steps = store.ReadStepMarkers(store.ListInstallations().front());
    EXPECT_TRUE(steps[0] && steps[1] && steps[2]) << "uploaded, verified, post-install script";
    EXPECT_EQ(LogText().find(ftp.ftpPassword), std::string::npos);
}

}  // namespace
