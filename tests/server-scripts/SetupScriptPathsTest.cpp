// The setup script acts only inside its package folder: paths with "..",
// absolute paths and links on the way are refused before anything is
// touched, whether they come in the query or inside an archive.
#include "tests/common/FileTree.h"
#include "tests/server-scripts/ServerScriptsKit.h"
#include "tools/ks-pack/TarWriter.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a running web host, a hosted package named "shop" and a temporary folder outside
// the web space. Everything() snapshots both, so a refused request can be shown to have changed
// nothing.
class SetupScriptPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp stops here when the host did not start and prints its logs; every later step needs
        // a live server.
        ASSERT_TRUE(host.IsRunning()) << host.Logs();
        // Writable for the web server, so that only the script's own checks
        // can keep it from doing harm.
        package.Chmod("", "777");
        package.Chmod(kWorkFolder, "777");
        package.Upload("victim.txt", "package file");
        package.Upload(std::string(kWorkFolder) + "/doomed.txt", "server file");
        // One check covers the two chmods and two uploads above it.
        ASSERT_EQ(package.Error(), "");
        outside.Write("outside.txt", "outside");
        // The outside folder is also opened to every user, so file permissions cannot be what
        // keeps the script out of it.
        chmod(outside.path().c_str(), 0777);
    }

    // Everything the request could reach: the whole web space and a folder
    // outside it.
    std::vector<std::string> Everything() const {
        // Entries from the outside folder get an "outside:" prefix, so a name that also exists in
        // the web space still counts as a separate entry.
        std::vector<std::string> all = Tree(host.Web().DocRoot());
        for (const std::string& entry : Tree(outside.path()))
            all.push_back("outside:" + entry);
        return all;
    }

    void ExpectRefusedAndNothingTouched(const std::string& query) {
        const std::vector<std::string> before = Everything();
        const HttpReply reply = package.Command(query);
        // rfind with position 0 looks for a match only at the start, so this passes only when the
        // body begins with "ERROR".
        EXPECT_EQ(reply.body.rfind("ERROR", 0), 0u) << reply.body;
        EXPECT_EQ(Everything(), before);
    }

    WebHost host;
    HostedPackage package{host, "shop"};
    TempDir outside;
};

TEST_F(SetupScriptPaths, DeleteFilesRefusesEveryPathThatLeavesTheWorkFolder) {
    // "up" is a link inside the work folder that points back at the package folder. With it,
    // "up/victim.txt" reaches victim.txt without any "..".
    fs::create_directory_symlink(package.Path(), package.Path(std::string(kWorkFolder) + "/up"));
    const std::string doomed = package.Path(std::string(kWorkFolder) + "/doomed.txt").string();
    // Some entries are lists separated by colons, with one bad path among them. doomed.txt must
    // survive those, so one bad path refuses the whole request. The absolute path is refused even
    // though it points inside the work folder.
    const std::string refused[] = {"../victim.txt", "doomed.txt:../victim.txt", "tmp/../../victim.txt",
                                   "..\\victim.txt", doomed, "C:/victim.txt", "up/victim.txt"};
    for (const std::string& paths : refused) {
        SCOPED_TRACE(paths);
        ExpectRefusedAndNothingTouched("delete-files&paths=" + EscapeURLPart(paths));
    }
    // gone.txt does not exist, and the reply is still "OK", so a missing entry does not fail a
    // delete.
    EXPECT_EQ(package.Command("delete-files&paths=doomed.txt:gone.txt").body, "OK");
    EXPECT_FALSE(fs::exists(doomed));
    EXPECT_TRUE(fs::exists(package.Path("victim.txt")));
}

std::string TarGz(const std::vector<ArchiveEntry>& entries) {
    std::string tar, error;
    // A WriteTar failure is recorded as a test failure, but the output is still compressed and
    // returned.
    EXPECT_TRUE(WriteTar(entries, tar, error)) << error;
    return GzipCompress(tar);
}

ArchiveEntry File(const std::string& name, const std::string& source) { return {name, source, 0644, 0, 4}; }

TEST_F(SetupScriptPaths, ExtractRefusesArchivesThatReachOutsideThePackageFolder) {
    const std::string source = outside.Write("source.txt", "evil");
    // Only the link "linked" leads from the package folder to the outside folder. The "member
    // through a link" case uses it.
    fs::create_directory_symlink(outside.path(), package.Path("linked"));
    // The harmless members come first: a reader that writes as it goes
    // would have placed them before meeting the bad one.
    const auto archiveWith = [&](const std::string& bad) {
        return TarGz({{"shop/", "", 0755}, File("shop/good.php", source), File(bad, source)});
    };
    // Every member of this archive lies below "shop/". The refused cases pair it with a bad
    // archive path or a bad root folder name.
    const std::string good = archiveWith("shop/also-good.php");
    const std::string archive = std::string(kWorkFolder) + "/tmp/archive.tar.gz";
    const struct {
        std::string what;
        std::string archive;
        std::string query;
    } cases[] = {
        {"member above the root", archiveWith("../evil.php"), "path=tmp/archive.tar.gz&archive-package-folder-name=shop"},
        {"member climbing out", archiveWith("shop/a/../../../evil.php"), "path=tmp/archive.tar.gz&archive-package-folder-name=shop"},
        {"absolute member", archiveWith((outside / "evil.php")), "path=tmp/archive.tar.gz&archive-package-folder-name=shop"},
        {"member beside the root", archiveWith("other/evil.php"), "path=tmp/archive.tar.gz&archive-package-folder-name=shop"},
        {"member through a link", archiveWith("shop/linked/evil.php"), "path=tmp/archive.tar.gz&archive-package-folder-name=shop"},
        {"archive above the work folder", good, "path=../victim.txt&archive-package-folder-name=shop"},
        {"absolute archive path", good, "path=" + EscapeURLPart(package.Path(archive).string()) + "&archive-package-folder-name=shop"},
        {"root folder name with ..", good, "path=tmp/archive.tar.gz&archive-package-folder-name=.."},
        {"root folder name with a separator", good, "path=tmp/archive.tar.gz&archive-package-folder-name=shop%2Fsub"},
    };
    // Each case uploads its archive over the same path, tmp/archive.tar.gz in the work folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        package.Upload(archive, c.archive);
        ASSERT_EQ(package.Error(), "");
        ExpectRefusedAndNothingTouched("extract-tar-gz&" + c.query);
    }
    package.Upload(archive, good);
    // The encoded slash (%2F) is accepted. The "shop/" root is stripped, so shop/also-good.php
    // lands as also-good.php in the package folder, holding the source's "evil".
    EXPECT_EQ(package.Command("extract-tar-gz&path=tmp%2Farchive.tar.gz&archive-package-folder-name=shop").body, "OK");
    EXPECT_EQ(ReadFile(package.Path("also-good.php")), "evil");
}

// A link placed where a member goes is never written through.
TEST_F(SetupScriptPaths, ExtractNeverWritesThroughALinkOnDisk) {
    // index.php is a link to a file outside. Extracting shop/index.php would write through it
    // unless the script refuses.
    fs::create_symlink(outside / "outside.txt", package.Path("index.php"));
    const std::string source = outside.Write("source.txt", "evil");
    package.Upload(std::string(kWorkFolder) + "/tmp/archive.tar.gz",
                   TarGz({{"shop/", "", 0755}, File("shop/index.php", source)}));
    ASSERT_EQ(package.Error(), "");
    ExpectRefusedAndNothingTouched("extract-tar-gz&path=tmp%2Farchive.tar.gz&archive-package-folder-name=shop");
    // Beyond the unchanged tree listing, this checks that the link's target kept its contents.
    EXPECT_EQ(ReadFile(outside / "outside.txt"), "outside");
}

}  // namespace
