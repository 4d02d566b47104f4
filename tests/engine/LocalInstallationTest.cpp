// The local installation (action 1) and the removal of what it made
// (action 3), run on the test's thread through the dispatcher.
#include "engine/PackageArchive.h"
#include "engine/ReadAheadArchive.h"
#include "engine/TargetNames.h"
#include "package/DataTree.h"
#include "tests/common/CraftedStreams.h"
#include "tests/engine/LocalInstallKit.h"
#include "tools/ks-pack/ArchiveEntries.h"
#include "tools/ks-pack/TarWriter.h"
#include "tools/ks-pack/ZipWriter.h"

#include <optional>

#include <fcntl.h>

namespace {

using namespace kit;

const std::string kWriteFailed = "The following error occured while trying to write a package file to disk:\n";

std::vector<std::string> SampleTree() { return Tree(kSampleApp); }

// A tar.gz whose entries are `names` in order; files hold their own name.
std::string TarGzOf(const TempDir& dir, const std::vector<std::string>& names) {
    std::vector<ArchiveEntry> entries;
    for (const std::string& name : names) {
        ArchiveEntry entry;
        entry.name = name;
        entry.mode = 0644;
        if (!entry.IsFolder())
            entry.sourcePath = dir.Write("sources/" + std::to_string(entries.size()), name);
        entries.push_back(entry);
    }
    std::string tar, error;
    EXPECT_TRUE(WriteTar(entries, tar, error)) << error;
    return GzipCompress(tar);
}

std::vector<std::string> RecordedPaths(const Installer& installer) {
    std::vector<std::string> paths;
    for (const CreatedItem& item : installer.log.ItemsOfKind(ItemKind::LocalDisk))
        paths.push_back(item.path);
    return paths;
}

// Tries the package archive the moment a failure is reported, as a Retry
// answered at once would.
class ImmediateRetrySink : public RecordingSink {
public:
    explicit ImmediateRetrySink(const Installer& installer) : installer_(installer) {}
    void OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int helpContext) override {
        RecordingSink::OnMessage(kind, text, offerLog, offerRetry, helpContext);
        const auto reader = MakeArchiveReader(installer_.archiveType);
        archiveFree = OpenPackageArchive(*reader, installer_.installFilePath, installer_.trailer);
    }
    bool archiveFree = false;

private:
    const Installer& installer_;
};

TEST(ArchiveTargetNameTest, FirstFolderBecomesThePackageFolder) {
    const struct {
        std::string entry, packageFolder;
        std::optional<std::string> target;
    } cases[] = {
        {"pkg/index.php", "app", "app/index.php"},
        {"pkg/index.php", "", "index.php"},
        {"pkg/", "app", "app/"},
        {"pkg/", "", ""},
        {"pkg/sub/a.php", "my app", "my app/sub/a.php"},
        {"index.php", "app", std::nullopt},  // no root folder: it would land beside the package
        {"index.php", "", std::nullopt},
        {"pkg\\index.php", "app", "app\\index.php"},
        {"pkg\\sub/a.php", "app", "app/a.php"},  // "/" comes first: all of "pkg\\sub" goes
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveTargetName(c.entry, c.packageFolder), c.target) << c.entry << " with " << c.packageFolder;
}

// The sample application as a zip archive with the root folder "shop".
std::string SampleZip() {
    std::string error, zip;
    const auto entries = CollectEntries(kSampleApp, "shop", {}, error);
    EXPECT_TRUE(entries && WriteZip(*entries, zip, error)) << error;
    return zip;
}

TEST_F(LocalInstallTest, PackageLandsInTheChosenPackageFolderWithExactProgress) {
    const struct {
        std::string packageFolder;
        std::string landsIn;  // below the target folder
        bool zip;
    } cases[] = {{"app", "app", false}, {"", "", false}, {"app", "app", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("package folder \"" + c.packageFolder + "\"" + (c.zip ? " from a zip" : ""));
        const fs::path into = dir.path() / ("into-" + c.packageFolder + (c.zip ? "-zip" : ""));
        Start(into, c.zip ? SampleZip() : "");
        EXPECT_EQ(installer->archiveType, c.zip ? ArchiveKind::Zip : ArchiveKind::TarGz);
        installer->SetPackageFolderName(c.packageFolder);  // the archive's root folder is "shop"
        sink.Clear();
        Run(kActionInstallLocally);

        EXPECT_EQ(sink.steps, std::vector<int>{2});
        EXPECT_EQ(sink.tasksDone, std::vector<int>{2});
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(Tree(into / c.landsIn), SampleTree());

        ASSERT_FALSE(sink.progress.empty());
        const TransferProgress& last = sink.progress.back();
        EXPECT_EQ(last.overallDone, last.overallTotal);
        EXPECT_EQ(last.overallTotal, installer->archiveTotalBytes);
        EXPECT_EQ(last.count, 15);  // files and folders of the archive, its root included
        int previousIndex = 0;
        for (const TransferProgress& report : sink.progress) {
            EXPECT_EQ(report.code, 2);
            EXPECT_EQ(report.fileName.find('/'), std::string::npos);
            EXPECT_LE(report.currentDone, report.currentTotal);
            EXPECT_EQ(report.speedBase, report.overallDone);
            EXPECT_GE(report.index, previousIndex);
            previousIndex = report.index;
        }
        // Eleven files, the last with ten before it.
        EXPECT_EQ(last.index, 10);
    }
}

TEST_F(LocalInstallTest, RemovalTakesExactlyWhatTheRunMadeAndLeavesExistingFolders) {
    Start(target);
    installer->SetPackageFolderName("app");
    dir.Write("target/app/notes-of-the-user.txt", "mine");
    fs::create_directories(target / "app/include");
    catalogue.UtilityFile1 = {"ks-util.php", "<?php echo 'util';"};
    RecordingCheckListener check;
    ActionArguments checkArguments;
    checkArguments.checkListener = &check;
    Run(kActionPreInstallCheck, checkArguments);
    ASSERT_EQ(check.results, std::vector<std::string>{"done"});
    Run(kActionInstallLocally);
    ASSERT_EQ(sink.tasksDone, std::vector<int>{2});

    // Folders that were there before are not the run's to remove.
    const std::vector<std::string> recorded = RecordedPaths(*installer);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), target.string() + "/app/"), 0);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), target.string() + "/app/include/"), 0);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), target.string() + "/app/data/"), 1);

    sink.Clear();
    Run(kActionRemoveInstallation);
    EXPECT_TRUE(lastRemovalResult);
    EXPECT_EQ(Tree(target), (std::vector<std::string>{"app/", "app/include/", "app/notes-of-the-user.txt=mine"}));

    // Each deleted file is reported with code 4, counting down the bytes.
    EXPECT_EQ(sink.steps, std::vector<int>{4});
    ASSERT_EQ(sink.progress.size(), 11u);
    const int items = static_cast<int>(recorded.size());
    for (const TransferProgress& report : sink.progress) {
        EXPECT_EQ(report.code, 4);
        EXPECT_EQ(report.count, items - 1);
        EXPECT_EQ(report.currentTotal, 0);
        EXPECT_EQ(report.overallTotal, installer->archiveTotalBytes);
        EXPECT_EQ(report.speedBase, report.overallDone);
    }
    EXPECT_EQ(sink.progress.front().index, 0);  // the last item recorded is a file
    EXPECT_EQ(sink.progress.back().overallDone, 0);
}

TEST_F(LocalInstallTest, RetryAfterAFailedWriteRewritesOnlyThatFileAndTheOnesAfter) {
    Start(target);
    installer->SetPackageFolderName("app");
    fs::create_directories(target / "app/products.php");  // a folder where a file goes
    ImmediateRetrySink failing(*installer);
    installer->SetListener(&failing);
    Run(kActionInstallLocally);
    ASSERT_EQ(failing.messages.size(), 1u);
    EXPECT_EQ(failing.messages[0].kind, 2);
    EXPECT_EQ(failing.messages[0].text, kWriteFailed + "Is a directory");
    EXPECT_TRUE(failing.archiveFree);
    EXPECT_TRUE(failing.tasksDone.empty());
    installer->SetListener(&sink);
    EXPECT_TRUE(fs::exists(target / "app/index.php"));
    EXPECT_FALSE(fs::exists(target / "app/style.css"));

    dir.Write("target/app/index.php", "edited after the first attempt");
    fs::remove(target / "app/products.php");
    sink.Clear();
    Run(kActionInstallLocally);
    EXPECT_EQ(sink.tasksDone, std::vector<int>{2});
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(ReadFile((target / "app/index.php").string()), "edited after the first attempt");
    for (const char* file : {"products.php", "style.css"})
        EXPECT_EQ(ReadFile((target / "app" / file).string()), ReadFile(kSampleApp + "/" + file)) << file;
    // Reports wait for the archive's totals, which are counted meanwhile, so
    // the first may come for either file written; none for a skipped one.
    ASSERT_FALSE(sink.progress.empty());
    for (const TransferProgress& report : sink.progress) {
        EXPECT_TRUE(report.fileName == "products.php" || report.fileName == "style.css") << report.fileName;
        EXPECT_GT(report.overallDone, report.currentDone);  // the skipped files count
    }

    // Nothing recorded twice is removed twice: the removal succeeds.
    Run(kActionRemoveInstallation);
    EXPECT_TRUE(lastRemovalResult);
    EXPECT_EQ(Tree(target), std::vector<std::string>{"app/"});
}

TEST_F(LocalInstallTest, ChangedTargetAsksWhetherToDeleteTheEarlierFiles) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        const fs::path first = dir.path() / (yes ? "yes-first" : "no-first");
        const fs::path second = dir.path() / (yes ? "yes-second" : "no-second");
        Start(first);
        Run(kActionInstallLocally);
        fs::create_directories(second);
        installer->localDir = second.string() + "/";
        prompt.answers = {yes};
        prompt.asked.clear();
        Run(kActionInstallLocally);

        EXPECT_EQ(prompt.asked, std::vector<std::string>{
                                    "Demo Shop Setup|Settings changed.\nDelete installation files created with "
                                    "previous settings?"});
        EXPECT_EQ(Tree(first / "shop"), yes ? std::vector<std::string>{} : SampleTree());
        EXPECT_EQ(Tree(second / "shop"), SampleTree());
        for (const std::string& path : RecordedPaths(*installer))
            EXPECT_EQ(path.rfind(second.string() + "/", 0), 0u) << path;  // the earlier items are forgotten
    }
}

TEST_F(LocalInstallTest, UnsafeEntriesAreSkippedAndLogged) {
    const std::vector<std::string> unsafe = {"pkg/../../evil.txt", "pkg/sub/../../../evil.txt", "pkg\\..\\..\\evil.txt",
                                             std::string("pkg/ctl\x01.txt"), "/pkg/abs.txt"};
    std::vector<std::string> names = {"pkg/", "pkg/ok.txt"};
    names.insert(names.end(), unsafe.begin(), unsafe.end());
    Start(target, TarGzOf(dir, names));
    Run(kActionInstallLocally);

    EXPECT_EQ(sink.tasksDone, std::vector<int>{2});
    EXPECT_EQ(Tree(target), (std::vector<std::string>{"shop/", "shop/ok.txt=pkg/ok.txt"}));
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos) << entry.path();
    const std::string log = LogText();
    for (const std::string& name : unsafe)
        EXPECT_NE(log.find("Skipped unsafe archive entry: " + name + "\n"), std::string::npos) << name;
}

TEST_F(LocalInstallTest, LinksPlantedInTheTargetCannotRedirectWrites) {
    const fs::path outside = dir.path() / "outside";
    const std::string victim = dir.Write("outside/victim.txt", "untouched");
    const struct {
        const char* name;
        const char* link;  // below the package folder
        fs::path pointsTo;
        std::string message;
    } cases[] = {
        {"folder", "include", outside,
         "The following error occured when creating a package folder:\nNot a directory"},
        {"file", "index.php", victim, kWriteFailed + "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path into = dir.path() / (std::string("links-") + c.name);
        fs::create_directories(into / "shop");
        fs::create_symlink(c.pointsTo, into / "shop" / c.link);
        Start(into);
        sink.Clear();
        Run(kActionInstallLocally);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, c.message);
        EXPECT_TRUE(sink.tasksDone.empty());
        EXPECT_EQ(Tree(outside), std::vector<std::string>{"victim.txt=untouched"});
    }
}

TEST_F(LocalInstallTest, ArchiveEndingInsideAFileFailsInsteadOfLeavingItShort) {
    const std::string bigSource = dir.Write("big.txt", std::string(20000, 'b'));
    const std::vector<ArchiveEntry> entries = {{"pkg/", "", 0755, 0, 0, false},
                                               {"pkg/big.txt", bigSource, 0644, 0, 0, false}};
    std::string tar, error;
    ASSERT_TRUE(WriteTar(entries, tar, error)) << error;
    Start(target, GzipCompress(tar.substr(0, 3 * 512 + 5000)));
    Run(kActionInstallLocally);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Unable to read the package archive.");
    EXPECT_TRUE(sink.tasksDone.empty());
    EXPECT_NE(LogText().find("The package archive ended inside pkg/big.txt\n"), std::string::npos);
}

// This process's descriptors that lead below `root`; those a child program
// would inherit are listed as "fd -> path".
struct Descriptors {
    int below = 0;
    std::vector<std::string> inheritable;
};

Descriptors DescriptorsBelow(const fs::path& root) {
    Descriptors found;
    const std::string prefix = root.string() + "/";
    for (const auto& link : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(link.path(), ec).string();
        if (ec || !target.starts_with(prefix))
            continue;
        ++found.below;
        const std::string fd = link.path().filename().string();
        if ((fcntl(std::stoi(fd), F_GETFD) & FD_CLOEXEC) == 0)
            found.inheritable.push_back(fd + " -> " + target);
    }
    return found;
}

// The shell opens of the log viewer, readme and browser start programs that
// must not inherit the installation file, the log or the unpacked files.
TEST_F(LocalInstallTest, ChildProgramsInheritNoDescriptorOfTheRun) {
    const fs::path root = fs::canonical(dir.path());
    const struct {
        const char* kind;
        std::string archive;
    } cases[] = {{"tar.gz", ""}, {"zip", SampleZip()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Start(target, c.archive);
        const Descriptors started = DescriptorsBelow(root);
        EXPECT_GE(started.below, 1);  // the log
        EXPECT_EQ(started.inheritable, std::vector<std::string>{});

        // As the local installation reads: the description, the archive on
        // its own thread.
        DataTree description;
        ASSERT_TRUE(description.Open(catalogue.descriptionFile));
        ReadAheadArchive archive(MakeArchiveReader(installer->archiveType));
        ASSERT_TRUE(OpenPackageArchive(archive, installFile, *trailer));
        ArchiveEntryInfo entry;
        ASSERT_TRUE(archive.NextEntry(entry));
        const Descriptors reading = DescriptorsBelow(root);
        EXPECT_GE(reading.below, 3);  // and the installation file
        EXPECT_EQ(reading.inheritable, std::vector<std::string>{});
    }
}

// The walk ends early on damage between entries: no entry is short, yet the
// package is not all there.
TEST_F(LocalInstallTest, DamagedArchiveFailsNamingTheLastGoodEntry) {
    std::string error, tar;
    const auto entries = CollectEntries(kSampleApp, "shop", {}, error);
    ASSERT_TRUE(entries && WriteTar(*entries, tar, error)) << error;
    const size_t products = tar.find(std::string("shop/products.php\0", 18));
    ASSERT_EQ(products % 512, 0u);
    std::string badHeader = tar;
    badHeader[products + 1] ^= 0x01;
    std::string badDirectory = SampleZip();
    badDirectory[badDirectory.rfind("PK\x05\x06") + 1] = 'X';
    const std::string afterInstallScript = "The package archive is damaged after entry shop/install/post-install.php\n";
    const struct {
        const char* label;
        std::string archive;
        std::string logLine;
    } cases[] = {
        {"bad header checksum", GzipCompress(badHeader), afterInstallScript},
        {"compressed data ending where a header begins", GzipWithoutEnd(tar.substr(0, products)), afterInstallScript},
        {"zip whose directory cannot be read", badDirectory,
         "The package archive is damaged before its first entry\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Start(dir.path() / c.label, c.archive);
        Run(kActionInstallLocally);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, "Unable to read the package archive.");
        EXPECT_TRUE(sink.tasksDone.empty());
        EXPECT_NE(LogText().find(c.logLine), std::string::npos) << LogText();
        sink.Clear();
    }
}

TEST_F(LocalInstallTest, ArchiveOfNoKnownKindEndsWithoutAReport) {
    Start(target);
    installer->archiveType = ArchiveKind::Unknown;
    Run(kActionInstallLocally);
    EXPECT_EQ(sink.steps, std::vector<int>{2});
    EXPECT_TRUE(sink.tasksDone.empty());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(Tree(target), std::vector<std::string>{});
}

}  // namespace
