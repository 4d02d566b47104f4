/*
 * Checks the log-file helpers: where the log folder lies relative to the program folder, and which
 * old logs RemoveOldLogs deletes from a folder while leaving other files and folders in place.
 */
#include "engine/InstallerLogFiles.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(LogFolderTest, IsTheFolderAboveTheProgramFolder) {
    // With or without the trailing slash, the log folder is the parent of the program folder.
    for (const char* programFolder : {"/var/tmp/unpacked/", "/var/tmp/unpacked"})
        EXPECT_EQ(LogFolder(programFolder) / LogFileName(1700000000),
                  fs::path("/var/tmp/TelvaneInstallerLog_1700000000.txt"))
            << programFolder;
}

TEST(RemoveOldLogsTest, KeepsOnlyLogsOfTheLastDay) {
    // The cut-off is one day, 86,400 seconds: 1,000,000 - 86,400 = 913,600, so a log stamped
    // 913600 stays and one stamped 913599 goes.
    constexpr std::time_t kNow = 1'000'000;
    struct Case {
        const char* name;
        bool kept;
    };
    const Case cases[] = {
        {"TelvaneInstallerNotes.txt", false},         // not a log name
        {"TelvaneInstaller.txt", false},              // the pattern's star may be empty
        {"TelvaneInstallerLog_.txt", false},          // no number
        {"TelvaneInstallerLog_999999x.txt", false},   // more than a number
        {"TelvaneInstallerLog_913600.txt", true},     // exactly one day old
        {"TelvaneInstallerLog_913599.txt", false},    // one second older
        {"TelvaneInstallerLog_1000000.txt", true},    // this second
        {"TelvaneInstallerLog_913599.log", true},     // not ".txt"
        {"other.txt", true},
    };
    TempDir dir;
    for (const Case& c : cases)
        dir.Write(c.name, "log");
    // A folder whose name fits the log pattern must be left alone.
    fs::create_directory(dir / "TelvaneInstallerOld.txt");

    EXPECT_TRUE(RemoveOldLogs(dir.path(), kNow));

    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(dir / c.name), c.kept) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / "TelvaneInstallerOld.txt"));
}

TEST(RemoveOldLogsTest, ReportsAFolderThatCannotBeSearched) {
    TempDir dir;
    // A folder that doesn't exist makes it return false.
    EXPECT_FALSE(RemoveOldLogs(dir / "missing", 1'000'000));
}

}  // namespace
