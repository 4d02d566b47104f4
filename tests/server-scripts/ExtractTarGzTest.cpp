// The setup script unpacks the package archive the way the archive route of
// the upload sends it: what ks-pack writes (ustar with prefixes, GNU long
// names) and what GNU tar writes, long names included, with the archive's
// root folder replaced by the package folder.
#include "tests/common/FileTree.h"
#include "tests/server-scripts/ServerScriptsKit.h"
#include "tools/ks-pack/ArchiveEntries.h"
#include "tools/ks-pack/TarWriter.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

// An application named "shop" with names of 150 characters, paths far longer
// than a tar header holds, one that only fits with a ustar prefix, an empty
// folder, an empty file and a file larger than one copy chunk.
class ExtractTarGz : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.IsRunning()) << host.Logs();
        const std::string longFile = std::string(150, 'f') + ".php";
        app.Write("shop/index.php", "<?php echo 'shop';");
        app.Write("shop/a/" + longFile, "one long name");
        app.Write("shop/" + std::string(100, 'd') + "/" + std::string(150, 'e') + "/" + longFile, "deep");
        app.Write("shop/" + std::string(120, 'p') + "/" + std::string(90, 'q') + ".php", "prefixed");
        app.Write("shop/blank.txt", "");
        app.Write("shop/data/big.bin", Pattern(200000));
        fs::create_directories(app.path() / "shop/empty");
    }

    // The package folder's tree without the installer's work folder.
    static std::vector<std::string> Installed(const HostedPackage& package) {
        std::vector<std::string> entries;
        for (const std::string& entry : Tree(package.Path()))
            if (entry.rfind(kWorkFolder, 0) != 0)
                entries.push_back(entry);
        return entries;
    }

    WebHost host;
    TempDir app;
};

std::string KsPackArchive(const fs::path& app) {
    std::string error, tar;
    const auto entries = CollectEntries((app / "shop").string(), "shop", {}, error);
    EXPECT_TRUE(entries && WriteTar(*entries, tar, error)) << error;
    return GzipCompress(tar);
}

std::function<std::string(const fs::path&)> GnuTarArchive(const std::string& format) {
    return [format](const fs::path& app) {
        const RunResult tar = RunCommand("tar --format=" + format + " -czf - -C " + app.string() + " shop");
        EXPECT_EQ(tar.status, 0);
        return tar.output;
    };
}

TEST_F(ExtractTarGz, UnpacksWhatKsPackAndGnuTarWriteIntoThePackageFolder) {
    const struct {
        const char* writer;
        std::function<std::string(const fs::path&)> archive;
    } cases[] = {
        {"ks-pack", KsPackArchive},
        {"gnu", GnuTarArchive("gnu")},
        {"pax", GnuTarArchive("pax")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        // The user renamed the package folder; the archive's root stays "shop".
        HostedPackage package(host, std::string("store-") + c.writer);
        package.Chmod("", "777");
        // The archive route first places empty files the web server may fill.
        package.Upload("index.php", "");
        package.Chmod("index.php", "666");
        package.Upload(std::string(kWorkFolder) + "/tmp/archive.tar.gz", c.archive(app.path()));
        ASSERT_EQ(package.Error(), "");
        struct stat placed {};
        ASSERT_EQ(stat(package.Path("index.php").c_str(), &placed), 0);

        EXPECT_EQ(package.Command("extract-tar-gz&path=tmp%2Farchive.tar.gz&archive-package-folder-name=shop").body,
                  "OK");
        EXPECT_EQ(Installed(package), Tree(app.path() / "shop"));
        struct stat filled {};
        ASSERT_EQ(stat(package.Path("index.php").c_str(), &filled), 0);
        EXPECT_EQ(filled.st_uid, placed.st_uid);  // filled in place: still the FTP user's
    }
}

// Links and other special members have no place in a package: skipped, and
// the rest lands.
TEST_F(ExtractTarGz, SkipsLinksInTheArchive) {
    fs::create_symlink("/etc/passwd", app.path() / "shop/passwd");
    fs::create_hard_link(app.path() / "shop/index.php", app.path() / "shop/again.php");
    HostedPackage package(host, "shop");
    package.Chmod("", "777");
    package.Upload(std::string(kWorkFolder) + "/tmp/archive.tar.gz", GnuTarArchive("gnu")(app.path()));
    ASSERT_EQ(package.Error(), "");

    EXPECT_EQ(package.Command("extract-tar-gz&path=tmp%2Farchive.tar.gz&archive-package-folder-name=shop").body, "OK");
    EXPECT_FALSE(fs::is_symlink(package.Path("passwd")));
    EXPECT_FALSE(fs::exists(package.Path("passwd")));
    // GNU tar stores the second name of a hard link as a link member.
    EXPECT_EQ(fs::exists(package.Path("index.php")) + fs::exists(package.Path("again.php")), 1);
    EXPECT_EQ(ReadFile(package.Path("data/big.bin")), Pattern(200000));
}

TEST_F(ExtractTarGz, ADamagedArchiveIsAnError) {
    HostedPackage package(host, "shop");
    package.Chmod("", "777");
    const std::string whole = KsPackArchive(app.path());
    const struct {
        const char* what;
        std::string archive;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"not an archive", Pattern(5000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        package.Upload(std::string(kWorkFolder) + "/tmp/archive.tar.gz", c.archive);
        ASSERT_EQ(package.Error(), "");
        const HttpReply reply =
            package.Command("extract-tar-gz&path=tmp%2Farchive.tar.gz&archive-package-folder-name=shop");
        EXPECT_EQ(reply.body.rfind("ERROR", 0), 0u) << reply.body;
        EXPECT_EQ(Installed(package), std::vector<std::string>{});  // found out before writing
    }
}

}  // namespace
