// The work folders, the test file, the script files beside it, the Loader
// folder and the tidy step of a local installation.
#include "engine/LocalWorkFolders.h"
#include "tests/engine/LocalInstallKit.h"

namespace {

using namespace kit;

// Tree listings and createdFolders entries are compared against this relative path, so the run
// must produce this exact folder name.
const std::string kWork = "shop/kvx-work-dir-1700000000";

class LocalWorkFoldersTest : public LocalInstallTest {
protected:
    // Starts a run into `into` whose package carries both utility files.
    void StartWithUtility(const fs::path& into, const std::string& utilityName = "ks-util.php") {
        Start(into);
        // The first utility file's name can vary per case, which lets a case give it a name that
        // is not a plain file name.
        catalogue.UtilityFile1 = {utilityName, "<?php echo 'util';"};
        catalogue.UtilityFile2 = {"ks-util2.php", "<?php"};
    }
    // Returns the check listener's results: "done" on success, or "failed: " followed by the error
    // text.
    std::vector<std::string> Check() {
        RecordingCheckListener check;
        ActionArguments arguments;
        arguments.checkListener = &check;
        Run(kActionPreInstallCheck, arguments);
        return check.results;
    }
};

// The check makes shop, the work folder holding both utility files and setup-key.php with the
// 32-character key, and tmp inside it. Tidy then deletes the placed files first and the folders
// deepest first, leaving only shop.
TEST_F(LocalWorkFoldersTest, CheckMakesTheWorkFoldersAndTheTestFileAndTidyTakesThemAway) {
    StartWithUtility(target);
    EXPECT_EQ(Check(), std::vector<std::string>{"done"});
    ASSERT_EQ(installer->setupKey.size(), 32u);
    EXPECT_EQ(Tree(target), (std::vector<std::string>{
                                "shop/", kWork + "/", kWork + "/ks-util.php=<?php echo 'util';",
                                kWork + "/ks-util2.php=<?php",
                                kWork + "/setup-key.php=<?php return '" + installer->setupKey + "';\n", kWork + "/tmp/"}));
    // Listed prints each folder with its 0 or 1 mark. Shop, the one marked 0, is also the folder
    // tidy leaves in place.
    EXPECT_EQ(Listed(installer->createdFolders),
              (std::vector<std::string>{"shop 0 created", kWork + " 1 created", kWork + "/tmp 1 created"}));
    // Three placed files, all flagged: the two utility files, then setup-key.php last, with
    // ks-util2.php in between.
    ASSERT_EQ(installer->ftpCreatedFiles.size(), 3u);
    for (const PlacedFile& placed : installer->ftpCreatedFiles)
        EXPECT_TRUE(placed.flag) << placed.path;
    EXPECT_EQ(installer->ftpCreatedFiles[0].path, kWork + "/ks-util.php");
    EXPECT_EQ(installer->ftpCreatedFiles[2].path, kWork + "/setup-key.php");
    // The key is written into setup-key.php but must not appear anywhere in the log.
    EXPECT_EQ(LogText().find(installer->setupKey), std::string::npos);
    EXPECT_TRUE(installer->testsDone[2]);
    const std::string base = target.string() + "/";
    EXPECT_NE(LogText().find("Creating package folder at " + base + "shop\nCreating work folder at " + base + kWork +
                             "\nCreating tmp folder at " + base + kWork + "/tmp\n"),
              std::string::npos);

    // When everything could be deleted, tidy reports task code 6 and sends no message. The warning
    // test further down shows the other outcome.
    Run(kActionTidy);
    EXPECT_EQ(sink.tasksDone, std::vector<int>{6});
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(Tree(target), std::vector<std::string>{"shop/"});  // the package folder stays
    EXPECT_NE(LogText().find("Starting tidy\nDeleting FTP Created Files\nDeleting : " + base + kWork +
                             "/ks-util.php\nDeleting : " + base + kWork + "/ks-util2.php\nDeleting : " + base + kWork +
                             "/setup-key.php\nDeleting : " + base + kWork + "/tmp\nDeleting : " + base + kWork + "\n"),
              std::string::npos);
}

// Each case puts a file or folder in the way of one step, or points localDir at a folder that does
// not exist. It then expects the check's result to name the step that failed, together with the
// system's error text.
TEST_F(LocalWorkFoldersTest, CheckFailuresNameWhatCouldNotBeMade) {
    const struct {
        const char* name;
        std::string blocker;  // a file (or, ending in "/", a folder) placed first
        std::string localDir;  // below the case folder; empty: the case folder
        std::string utilityName;
        std::string result;
        std::string logged = "";  // empty: the message
    } cases[] = {
        {"target folder missing", "", "missing", "ks-util.php",
         "failed: The following error occured while trying to create the package folder:\nNo such file or directory"},
        {"file in place of the work folder", kWork, "", "ks-util.php",
         "failed: The following error occured while trying to create a temporary directory:\nNot a directory"},
        {"folder in place of the test file", kWork + "/ks-util.php/", "", "ks-util.php",
         "failed: The following error occured while trying to write a file \nto the installation "
         "directory:\nIs a directory"},
        {"test file name not plain", "", "", "../ks-util.php", "done"},
        {"folder in place of the second utility file", kWork + "/ks-util2.php/", "", "ks-util.php",
         "failed: The following error occured while trying to write a file to the installation folder:\nIs a "
         "directory",
         "Untar upload error:\nIs a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseFolder = dir.path() / c.name;
        // A blocker ending in "/" becomes a folder. Any other non-empty blocker is written as an
        // empty file at that path.
        if (c.blocker.ends_with('/'))
            fs::create_directories(caseFolder / c.blocker);
        else if (!c.blocker.empty())
            dir.Write(std::string(c.name) + "/" + c.blocker, "");
        StartWithUtility(caseFolder, c.utilityName);
        // Only the "target folder missing" case sets localDir, to a subfolder that was never made,
        // so creating shop fails with "No such file or directory".
        if (!c.localDir.empty())
            installer->localDir = (caseFolder / c.localDir).string() + "/";
        EXPECT_EQ(Check(), std::vector<std::string>{c.result});
        // On failure the log must hold the result without its 8-character "failed: " prefix. When
        // `logged` is given, the log must hold that instead, as in the second-utility case where
        // the log reads "Untar upload error".
        if (c.result.starts_with("failed: ")) {
            EXPECT_NE(LogText().find((c.logged.empty() ? c.result.substr(8) : c.logged) + "\n"), std::string::npos);
        }
    }
    // The "../ks-util.php" case still reports done; this line shows nothing was written one level
    // above the case folders.
    EXPECT_FALSE(fs::exists(dir.path() / "ks-util.php"));
}

// Shop exists beforehand in both cases, so it never appears in createdFolders. Whether the Loader
// folder already existed decides loaderFolderState: 0 when it was made, 1 when it was there.
TEST_F(LocalWorkFoldersTest, ExistingFoldersAreNotListedAndTheLoaderFolderStateIsDecidedOnce) {
    const struct {
        const char* name;
        bool loaderThere;
        int state;
        std::vector<std::string> listed;
    } cases[] = {
        {"loader folder made", false, 0, {kWork + " 1 created", kWork + "/tmp 1 created", "shop/telvane 0 created"}},
        {"loader folder there", true, 1, {kWork + " 1 created", kWork + "/tmp 1 created"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path into = dir.path() / c.name;
        fs::create_directories(into / "shop");
        if (c.loaderThere)
            fs::create_directories(into / "shop/telvane");
        StartWithUtility(into);
        ASSERT_EQ(Check(), std::vector<std::string>{"done"});
        EXPECT_TRUE(CreateLocalLoaderFolder(*installer, installer->Settings()));
        EXPECT_EQ(installer->loaderFolderState, c.state);
        // A second call must leave both the state and the listing unchanged, so the Loader folder
        // is listed at most once.
        EXPECT_TRUE(CreateLocalLoaderFolder(*installer, installer->Settings()));
        EXPECT_EQ(installer->loaderFolderState, c.state);
        EXPECT_EQ(Listed(installer->createdFolders), c.listed);
        // The creation line is logged in both cases, even when the folder was already there.
        EXPECT_NE(LogText().find("Creating loader folder at " + into.string() + "/shop/telvane\n"), std::string::npos);
    }
}

// Before any check there are no work folders, so the removal only logs that nothing needs deleting
// and still returns true.
TEST_F(LocalWorkFoldersTest, TmpFolderIsRemovedOnlyWhenTheWorkFoldersWereMade) {
    StartWithUtility(target);
    EXPECT_TRUE(RemoveLocalTmpFolder(*installer, installer->Settings()));
    EXPECT_NE(LogText().find("No need to delete tmp folder\n"), std::string::npos);

    ASSERT_EQ(Check(), std::vector<std::string>{"done"});
    // After the check, the same call deletes tmp and clears testsDone[2], which the check had set.
    EXPECT_TRUE(RemoveLocalTmpFolder(*installer, installer->Settings()));
    EXPECT_NE(LogText().find("Deleting work folder at " + target.string() + "/" + kWork + "/tmp\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(target / kWork / "tmp"));
    EXPECT_FALSE(installer->testsDone[2]);
}

TEST_F(LocalWorkFoldersTest, TidyThatCannotDeleteWarnsWithTheWorkPath) {
    StartWithUtility(target);
    ASSERT_EQ(Check(), std::vector<std::string>{"done"});
    // A stray file inside the work folder keeps it from being deleted, which triggers the warning
    // path.
    dir.Write("target/" + kWork + "/left-behind.txt", "x");
    Run(kActionTidy);
    // Tidy sends exactly one message of kind 6 naming the relative work path, and still reports
    // task code 6 as in the clean case.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].kind, 6);
    EXPECT_EQ(sink.messages[0].text,
              "It was not possible to delete some temporary files or folders\nin the server's working folder '" +
                  kWork + "'.\n\nYou may need to delete these items manually.\n");
    EXPECT_EQ(sink.tasksDone, std::vector<int>{6});
    EXPECT_NE(LogText().find("Can't delete temp files.\n"), std::string::npos);
}

TEST_F(LocalWorkFoldersTest, RemovalBeforeTheActionsPageTakesOnlyTheWorkFolders) {
    StartWithUtility(target);
    ASSERT_EQ(Check(), std::vector<std::string>{"done"});
    // With the listener detached, the removal reports no steps to the sink. The target ends empty,
    // shop included.
    installer->SetListener(nullptr);
    Run(kActionRemoveInstallation);
    EXPECT_TRUE(lastRemovalResult);
    EXPECT_EQ(Tree(target), std::vector<std::string>{});
    EXPECT_TRUE(sink.steps.empty());
}

}  // namespace
