#include "engine/Installer.h"
#include "engine/LocationId.h"
#include "engine/SettingsStore.h"
#include "engine/FtpModes.h"
#include "package/DescriptionUnpacker.h"
#include "tests/common/CraftedInstallFile.h"
#include "tests/common/CraftedStreams.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kBin = std::string(KS_BINARY_DIR) + "/bin/";
const std::string kSample = std::string(KS_SOURCE_DIR) + "/samples/shop/manifest.json";
constexpr std::time_t kNow = 1700000000;

// A program folder "<tmp>/run/prog/" holding setup, an installation file
// packed from `manifest`, and the run's objects.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LANG", "de_DE.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        fs::create_directories(dir.path() / "run/prog");
    }
    std::unique_ptr<Installer> Start(const std::string& manifest = kSample, const std::string& preset = "") {
        Pack(manifest, preset);
        return Construct();
    }
    void Pack(const std::string& manifest = kSample, const std::string& preset = "") {
        args.programPath = (dir.path() / "run/prog/setup").string();
        args.installFilePath = dir / "setup.bin";
        args.stubMajor = "1";
        args.stubMinor = "0";
        args.presetPath = preset;
        std::string error;
        EXPECT_TRUE(PackInstallFile({manifest, args.installFilePath, kBin + "ks-launch", ""}, error)) << error;
    }
    // The run's objects for the installation file as it is now.
    std::unique_ptr<Installer> Construct() {
        trailer = std::make_unique<SectionTrailer>(args.installFilePath);
        EXPECT_TRUE(trailer->Read());
        return std::make_unique<Installer>(catalogue, *trailer, args, kNow);
    }

    TempDir dir;
    InstallerArguments args;
    archive catalogue;
    std::unique_ptr<SectionTrailer> trailer;
};

TEST_F(InstallerTest, ConstructionLoadsThePackageAndWritesTheLogHeader) {
    auto installer = Start();
    EXPECT_EQ(installer->programFolder, (dir.path() / "run/prog").string() + "/");
    EXPECT_EQ(installer->workDirName, "kvx-work-dir-1700000000");
    EXPECT_EQ(installer->packageFolderName, "shop");
    EXPECT_EQ(installer->archiveType, ArchiveKind::TarGz);
    EXPECT_EQ(installer->packageDefect, "");
    EXPECT_EQ(installer->SetupTitle(), "Demo Shop Setup");
    EXPECT_EQ(installer->textFinder.languages, (std::vector<std::string>{"de", "en"}));
    EXPECT_NE(installer->LocalisedLicence().find("Lizenz"), std::string::npos);  // German variant for de_DE

    const std::string log = ReadFile((dir.path() / "run/TelvaneInstallerLog_1700000000.txt").string());
    EXPECT_EQ(log.substr(0, log.find('\n')), "Package name:\t\tDemo Shop");
    EXPECT_NE(log.find("Stub version:\t\t1.0\n"), std::string::npos);
    EXPECT_NE(log.find("ID:\t\t\t1001\n\n\n"), std::string::npos);
}

TEST_F(InstallerTest, DescriptionInflatingPastItsLimitMarksThePackageDamaged) {
    Pack();
    InstallFileSections sections = crafted::ReadSections(args.installFilePath);
    sections.description = ZlibWithZeros("", kMaxDescriptionBytes + 1);
    crafted::WriteInstallFile(args.installFilePath, sections);
    auto installer = Construct();
    const std::string defect =
        "The package description is larger than 268435456 bytes; the installation file is damaged.";
    EXPECT_EQ(installer->packageDefect, defect);
    EXPECT_EQ(installer->archiveType, ArchiveKind::Unknown);
    EXPECT_NE(ReadFile((dir.path() / "run/TelvaneInstallerLog_1700000000.txt").string()).find(defect + "\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "run/prog" / kUnpackedDescriptionName));
}

TEST_F(InstallerTest, PresetIsReadThenDeletedAndLineEndsDropped) {
    const struct {
        const char* what;
        std::string content;
        std::string host, dir;
    } cases[] = {
        {"no final line end", "ftp-host example", "example", ""},
        {"final line end", "ftp-host example\n", "example", ""},
        {"other keys and lines without a space", "junk\nftp-dir www/app \nfoo bar\nftp-host h", "h", "www/app "},
        {"a long line arrives in pieces", "ftp-dir " + std::string(1500, 'd') + "\n", "", std::string(1015, 'd')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string preset = dir.Write("preset.txt", c.content);
        auto installer = Start(kSample, preset);
        EXPECT_EQ(installer->ftpHost, c.host);
        EXPECT_EQ(installer->ftpDir, c.dir);
        EXPECT_EQ(installer->ftpPassword, "");
        EXPECT_FALSE(fs::exists(preset));
    }
}

TEST_F(InstallerTest, DerivedTexts) {
    auto installer = Start();
    EXPECT_EQ(installer->WorkPath(false), "shop/kvx-work-dir-1700000000");
    installer->packageFolderName = "my shop";
    EXPECT_EQ(installer->WorkPath(true), "my%20shop/kvx-work-dir-1700000000");
    installer->packageFolderName = "";
    EXPECT_EQ(installer->WorkPath(false), "kvx-work-dir-1700000000");
    installer->workDirName = "";
    EXPECT_EQ(installer->WorkPath(false), "");
    installer->workDirName = "w";
    EXPECT_EQ(installer->ModeTestPath(), "w/modetestdir");

    setenv("KS_HELP_HOST", "http://127.0.0.1:9", 1);
    installer->SetFTPAccount("ftp.example.com", "www/", "u", "p");
    EXPECT_EQ(installer->HelpAddress(1),
              "http://127.0.0.1:9/kvx/index.php?page=intro&type=remote&locale=de_DE&introfile=0&license=0");
    EXPECT_EQ(installer->HelpAddress(7), "http://127.0.0.1:9/kvx/index.php?page=http&type=remote&locale=de_DE"
                                         "&introfile=0&license=0&ftp_host=ftp.example.com&ftp_dir=www%2F");
    EXPECT_EQ(installer->HelpAddress(12), "http://127.0.0.1:9/kvx/index.php");
    catalogue.notes.file.clear();
    installer->isRemote = false;
    EXPECT_EQ(installer->HelpAddress(5), "http://127.0.0.1:9/kvx/index.php?page=loc&type=local&locale=de_DE&license=0");
    unsetenv("KS_HELP_HOST");

    setenv("LANG", "C", 1);
    EXPECT_EQ(installer->TextLanguage(), "en");  // unknown system language: the package's default
}

TEST_F(InstallerTest, SettingsAreSavedWithoutSecretsAndLoadedBack) {
    auto installer = Start();
    platform::SettingsBackend backend(dir / "user.settings", dir / "system.settings");
    SettingsStore store(*installer, catalogue, backend);
    EXPECT_EQ(store.PackageKey(), "Software\\Telvane\\Kitsmithy\\1001\\Demo Shop");

    installer->SetFTPAccount("h", "www/", "u", "ftp-secret");
    installer->httpPassword = "web-secret";
    installer->httpUrl = "http://h/shop";
    installer->stepDone = {true, true, false, true, false};
    installer->SetUseWebServer(false);
    SetFTPActiveMode(true);
    ASSERT_TRUE(store.Save());
    SetFTPActiveMode(false);

    const std::string saved = ReadFile(dir / "user.settings");
    EXPECT_EQ(saved.find("ftp-secret"), std::string::npos);
    EXPECT_EQ(saved.find("web-secret"), std::string::npos);

    const std::string id = LocationIdentifier(installer->Settings());
    EXPECT_EQ(store.ListInstallations(), std::vector<std::string>{id});
    const InstallSettings read = store.ReadSettings(id);
    EXPECT_EQ(read.httpUrl, "");  // not saved while the web server is not used
    EXPECT_FALSE(read.useWebServer);
    EXPECT_EQ(read.ftpPort, 21);

    archive otherCatalogue;
    SectionTrailer otherTrailer(args.installFilePath);
    Installer fresh(otherCatalogue, otherTrailer, args, kNow + 1);
    SettingsStore freshStore(fresh, catalogue, backend);
    ASSERT_TRUE(freshStore.LoadInstallation(id));
    EXPECT_EQ(fresh.ftpHost, "h");
    EXPECT_EQ(fresh.ftpPassword, "");
    EXPECT_FALSE(fresh.useWebServer);
    EXPECT_EQ(fresh.stepDone, (std::array<bool, 5>{true, false, false, true, false}));  // entry 1 is not saved
    EXPECT_TRUE(FTPActiveMode());
    SetFTPActiveMode(false);

    // A settings file is outside input: a folder name leading out of the
    // chosen folder loads nothing.
    ASSERT_TRUE(backend.WriteText(store.PackageKey() + "\\" + id, "package_folder_name", "../elsewhere"));
    Installer tampered(otherCatalogue, otherTrailer, args, kNow + 2);
    SettingsStore tamperedStore(tampered, catalogue, backend);
    const std::string packagesOwn = tampered.packageFolderName;
    EXPECT_FALSE(tamperedStore.LoadInstallation(id));
    EXPECT_EQ(tampered.packageFolderName, packagesOwn);
    EXPECT_EQ(tampered.ftpHost, "");

    EXPECT_TRUE(store.RemoveInstallation(id));
    EXPECT_TRUE(store.ListInstallations().empty());
}

TEST_F(InstallerTest, ALeftWorkFolderIsRememberedOnlyUnderANameThisProgramGives) {
    auto installer = Start();
    platform::SettingsBackend backend(dir / "user.settings", dir / "system.settings");
    SettingsStore store(*installer, catalogue, backend);
    installer->SetFTPAccount("h", "www/", "u", "p");
    const std::string id = LocationIdentifier(installer->Settings());
    const std::string key = store.PackageKey() + "\\" + id;
    const struct {
        const char* saved;
        const char* loaded;
    } cases[] = {
        {"kvx-work-dir-1700000000", "kvx-work-dir-1700000000"},
        {"", ""},
        // The name becomes a folder that is deleted: nothing else is taken.
        {"../../etc", ""},
        {"kvx-work-dir-", ""},
        {"kvx-work-dir-1/..", ""},
        {"kvx-work-dir-12x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        installer->leftWorkDirName = "kvx-work-dir-1";
        ASSERT_TRUE(store.Save());
        ASSERT_TRUE(backend.WriteText(key, "work_dir_name", c.saved));
        installer->leftWorkDirName = "stale";
        ASSERT_TRUE(store.LoadInstallation(id));
        EXPECT_EQ(installer->leftWorkDirName, c.loaded);
    }
}

TEST_F(InstallerTest, APackageFolderNameThatIsNotOneFolderIsRefused) {
    auto installer = Start();
    EXPECT_TRUE(installer->SetPackageFolderName(" /site/ "));
    EXPECT_EQ(installer->packageFolderName, "site");
    for (const char* name : {"..", "../up", "a/b"}) {
        EXPECT_FALSE(installer->SetPackageFolderName(name)) << name;
        EXPECT_EQ(installer->packageFolderName, "site");
    }
    std::string log;
    installer->log.ReadAll(log);
    EXPECT_NE(log.find("Package Folder Name: site\n"), std::string::npos);
    EXPECT_EQ(log.find("../up"), std::string::npos);
}

TEST_F(InstallerTest, ViewNotesWritesTheLocalisedNotesAndOpensThem) {
    auto installer = Start();
    const std::string opened = dir / "opened.txt";
    setenv("KS_OPEN_LOG", opened.c_str(), 1);
    EXPECT_TRUE(installer->ViewNotes());
    unsetenv("KS_OPEN_LOG");
    const std::string notes = (dir.path() / "run/prog/notes.txt").string();
    EXPECT_EQ(ReadFile(opened), notes + "\n");
    EXPECT_EQ(ReadFile(notes), installer->LocalisedNotes());
}

}  // namespace
