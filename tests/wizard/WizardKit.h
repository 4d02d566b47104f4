// A wizard on the screen for a test: the sample package (or a variant of its
// manifest) packed into an installation file, the run's objects, a private
// settings file, and the real window.
#pragma once

#include "app/InstallationOperations.h"
#include "engine/Installer.h"
#include "engine/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/common/gui/GuiTest.h"
#include "tests/platform/ScopedEnv.h"
#include "tools/ks-pack/InstallFileWriter.h"
#include "wizard/MyWizard.h"
#include "wizard/WizardPage.h"
#include "wizard/WizardPage_FTP_Account.h"
#include "wizard/WizardPage_License.h"
#include "wizard/WizardPage_Local_Remote.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace wizardkit {

namespace fs = std::filesystem;

inline const std::string kSampleFolder = std::string(KS_SOURCE_DIR) + "/samples/shop/";

class WizardTest : public testing::Test {
protected:
    // `edit` changes the sample's manifest before it is packed.
    void Pack(const std::function<void(nlohmann::json&)>& edit = {}) {
        std::ifstream in(kSampleFolder + "manifest.json");
        nlohmann::json manifest = nlohmann::json::parse(in);
        if (edit)
            edit(manifest);
        // The copy lies elsewhere: the sample's folders by their full names.
        for (const char* folder : {"app", "texts"})
            manifest[folder] = kSampleFolder + manifest[folder].get<std::string>();
        for (auto& [language, file] : manifest["languages"].items())
            file = kSampleFolder + file.get<std::string>();
        for (auto& [index, image] : manifest["customImages"].items())
            image["file"] = kSampleFolder + image["file"].get<std::string>();
        const std::string manifestPath = dir.Write("manifest.json", manifest.dump());
        std::string error;
        ASSERT_TRUE(PackInstallFile({manifestPath, installFile, dir.Write("launcher", std::string(3000, 'L')), "",
                                     std::string(KS_SOURCE_DIR) + "/server-scripts"},
                                    error))
            << error;
        trailer = std::make_unique<SectionTrailer>(installFile);
        ASSERT_TRUE(trailer->Read());
        fs::create_directories(dir.path() / "run/prog");
        installer = std::make_unique<Installer>(
            catalogue, *trailer, InstallerArguments{(dir.path() / "run/prog/setup").string(), installFile, "1", "0", ""});
        operations = std::make_unique<InstallationOperations>(*installer);
        installer->operations = operations.get();
    }

    // Records an earlier installation as the settings store keeps it.
    void RecordEarlierInstallation(bool remote, const std::string& where, std::array<bool, 5> steps,
                                   const std::string& ftpHost = "ftp.example.test") {
        Installer& i = *installer;
        const InstallSettings saved = i.Settings();
        const auto savedSteps = i.stepDone;
        i.isRemote = remote;
        if (remote)
            i.SetFTPAccount(ftpHost, where, "shopuser", "");
        else
            i.localDir = where;
        i.stepDone = steps;
        platform::SettingsBackend backend;
        SettingsStore(i, catalogue, backend).Save();
        i.isRemote = saved.isRemote;
        i.SetFTPAccount(saved.ftpHost, saved.ftpDir, saved.ftpUser, saved.ftpPassword);
        i.localDir = saved.localDir;
        i.stepDone = savedSteps;
    }

    // Shows the wizard and runs `script` inside it; the script must close it.
    void RunWizard(const std::function<void(MyWizard&)>& script) {
        MyWizard wizard(*installer, catalogue, runConfigurator);
        gui::OnNextModal([&](wxDialog& dialog) { script(static_cast<MyWizard&>(dialog)); });
        wizard.Run();
        EXPECT_EQ(gui::PendingModalScripts(), 0);
        gui::ForgetModalScripts();
        installer->WaitForWorkers();
    }

    // From the first page to the install location page of a local
    // installation, the licence accepted.
    static void GoToLocationPage(MyWizard& wizard) {
        const auto next = [&] { gui::Click(wizard, wxID_FORWARD); };
        next();
        gui::Choose(*wizard.Page(WizardPageId::License), WizardPage_License::kAcceptId);
        next();
        next();
        gui::Choose(*wizard.Page(WizardPageId::LocalRemote), WizardPage_Local_Remote::kLocalId);
        next();
        ASSERT_EQ(Current(wizard), WizardPageId::InstallLoc);
    }

    // From the first page to the FTP account page of a remote installation.
    static void GoToAccountPage(MyWizard& wizard) {
        ASSERT_NO_FATAL_FAILURE(GoToLocationPage(wizard));
        gui::Click(wizard, wxID_BACKWARD);
        gui::Choose(*wizard.Page(WizardPageId::LocalRemote), WizardPage_Local_Remote::kRemoteId);
        gui::Click(wizard, wxID_FORWARD);
        ASSERT_EQ(Current(wizard), WizardPageId::FtpAccount);
    }

    // Types an FTP account into the account page.
    static void Fill(wxWindow& page, const std::string& host, const std::string& user, const std::string& password,
                     const std::string& folder) {
        gui::SetText(page, WizardPage_FTP_Account::kHostId, host);
        gui::SetText(page, WizardPage_FTP_Account::kUserId, user);
        gui::SetText(page, WizardPage_FTP_Account::kPasswordId, password);
        gui::SetText(page, WizardPage_FTP_Account::kFolderId, folder);
    }

    std::string LogText() const {
        std::string text;
        installer->log.ReadAll(text);
        return text;
    }

    static WizardPageId Current(const MyWizard& wizard) {
        const auto* page = dynamic_cast<const WizardPage*>(wizard.GetCurrentPage());
        return page ? page->Id() : WizardPageId::None;
    }

    TempDir dir;
    const ScopedEnv settings{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    const std::string installFile = dir / "shop.bin";
    std::unique_ptr<SectionTrailer> trailer;
    archive catalogue;
    std::unique_ptr<Installer> installer;
    std::unique_ptr<InstallationOperations> operations;
    bool runConfigurator = false;
};

}  // namespace wizardkit
