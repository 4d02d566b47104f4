// A whole local installation through the wizard, as a user clicks through
// it: into a folder that Apache serves, with the web server test, the Loader
// from the loopback vendor site and the post-install script; the shop then
// answers over HTTP and the installation is remembered.
#include "tests/wizard/WizardKit.h"

#include "tests/common/HttpGet.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/VendorSite.h"
#include "wizard/WizardPage_Done.h"
#include "wizard/WizardPage_HTTP.h"
#include "wizard/WizardPage_Install_Loc.h"
#include "wizard/WizardPage_License.h"
#include "wizard/WizardPage_Local_Remote.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <sys/stat.h>

namespace {

using wizardkit::WizardTest;
using Page = WizardPageId;
namespace fs = std::filesystem;

// Whole installations take their time on a loaded machine.
constexpr std::chrono::minutes kStepLimit{2};

TEST_F(WizardTest, LocalInstallationFromTheFirstPageToFinish) {
    const TempDir docroot;
    chmod(docroot.path().c_str(), 0755);  // the web server's user reads it
    LoopbackAddressClaim claim;
    LoopbackWebServer web{claim.Address(), docroot.path()};
    ASSERT_TRUE(web.IsRunning()) << web.Log();
    VendorSite vendor;
    ScopedVendorSite vendorAddresses{vendor};
    Pack();
    const std::string folder = (docroot.path() / "sites/demo").string();

    RunWizard([&](MyWizard& wizard) {
        const auto next = [&] { gui::Click(wizard, wxID_FORWARD); };
        next();
        gui::Choose(*wizard.Page(Page::License), WizardPage_License::kAcceptId);
        next();
        next();
        gui::Choose(*wizard.Page(Page::LocalRemote), WizardPage_Local_Remote::kLocalId);
        next();
        ASSERT_EQ(Current(wizard), Page::InstallLoc);

        // The folder does not exist yet: the page offers to make it.
        gui::SetText(*wizard.Page(Page::InstallLoc), WizardPage_Install_Loc::kFolderId, folder);
        gui::OnNextModal([](wxDialog& question) { gui::Click(question, wxID_YES); });
        gui::Screenshot(wizard, "wizard-location");
        next();
        ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Http; }, kStepLimit)) << LogText();
        EXPECT_TRUE(fs::is_directory(folder));

        gui::SetText(*wizard.Page(Page::Http), WizardPage_HTTP::kUrlId, web.BaseUrl() + "sites/demo");
        gui::Screenshot(wizard, "wizard-web-server");
        next();
        ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Review; }, kStepLimit)) << LogText();
        EXPECT_EQ(installer->httpUrl, web.BaseUrl() + "sites/demo/");
        EXPECT_EQ(wizard.NextButton()->GetLabel(), "Install");

        next();
        ASSERT_EQ(Current(wizard), Page::Actions);
        ASSERT_TRUE(gui::WaitUntil([&] { return Current(wizard) == Page::Done; }, kStepLimit)) << LogText();
        EXPECT_FALSE(wizard.installIncomplete);
        gui::Screenshot(wizard, "wizard-done-after-install");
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

}  // namespace
