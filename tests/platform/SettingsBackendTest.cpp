/*
 * Tests platform::SettingsBackend, a file-based store of text and number values under
 * backslash-separated key paths. It reads a user file first and falls back to a system file. Each
 * test gets a fresh TempDir. `settings` writes the user file and falls back to the system one,
 * while `system` writes the system file directly. The tests cover round trips of awkward bytes,
 * separate types, how user keys hide system keys, sorted subkeys, deleting subtrees, file
 * permissions, replacement without leftovers, damaged or non-regular files, concurrent writers,
 * and the default path.
 */
#include "platform/SettingsBackend.h"
#include "tests/common/TempDir.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;
using platform::SettingsBackend;

namespace {

// A deep key path containing a space, used as the parent of most test keys.
const std::string kTarget = "Software\\Telvane\\Kitsmithy\\1001\\Demo Shop\\0123456789ABCDEF0123456789ABCDEF";

class SettingsBackendTest : public ::testing::Test {
protected:
    TempDir dir;
    const std::string userFile = dir / "config/telvane/settings";
    const std::string systemFile = dir / "etc/telvane/settings";
    // Members are built in declaration order, so `dir` exists before the paths are derived from it
    // and before the backends take those paths.
    SettingsBackend settings{userFile, systemFile};
    // Writes through this one land where `settings` falls back to.
    SettingsBackend system{systemFile, ""};
};

TEST_F(SettingsBackendTest, AwkwardTextsSurviveTheFile) {
    const std::string values[] = {
        "",
        "plain",
        "tab\there",
        "line one\nline two\r\n",
        "a=b=c",
        "C:\\Program Files\\x\\",
        "100% and %41",
        std::string("\xC3\xBC \xFF \0 bytes", 11),
        " spaces at both ends ",
        "[Software\\not a key]",
        "text x=y",
    };
    // The last key component holds "=", "%", a space and UTF-8 bytes. Each value name holds "=",
    // "%", a backslash and a tab. All of these must come back unchanged through the file.
    const std::string awkwardKey = kTarget + "\\na=me %20 \xC3\xA9";
    for (size_t i = 0; i < std::size(values); ++i) {
        const std::string name = "value " + std::to_string(i) + " =%\\\t";
        ASSERT_TRUE(settings.WriteText(awkwardKey, name, values[i]));
    }
    // A second object reads the saved file, so the values must survive being written out and
    // parsed back.
    const SettingsBackend reread(userFile, systemFile);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(reread.ReadText(awkwardKey, "value " + std::to_string(i) + " =%\\\t"), values[i]) << i;
    // Exactly one subkey comes back, so the escaped name was not split at "=" or "%".
    EXPECT_EQ(reread.Subkeys(kTarget), std::vector<std::string>{"na=me %20 \xC3\xA9"});
}

TEST_F(SettingsBackendTest, NumbersKeepTheirValueAndTypesDoNotMix) {
    // The int64 minimum and maximum check that saving and parsing cover the whole range.
    const int64_t numbers[] = {0, 1, -1, 21, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    for (int64_t number : numbers) {
        ASSERT_TRUE(settings.WriteNumber(kTarget, "ftp_port", number));
        EXPECT_EQ(settings.ReadNumber(kTarget, "ftp_port"), number);
    }
    // A number is not readable as text. Below, the text "21" is not readable as a number either,
    // even though it would parse as one.
    EXPECT_EQ(settings.ReadText(kTarget, "ftp_port"), std::nullopt);
    ASSERT_TRUE(settings.WriteText(kTarget, "ftp_port", "21"));
    EXPECT_EQ(settings.ReadNumber(kTarget, "ftp_port"), std::nullopt);
    EXPECT_EQ(settings.ReadText(kTarget, "ftp_port"), "21");
    EXPECT_EQ(settings.ReadText(kTarget, "absent"), std::nullopt);
}

TEST_F(SettingsBackendTest, UserKeyHidesTheSystemKeySystemFillsTheGaps) {
    const std::string package = "Software\\Telvane\\Kitsmithy\\1001\\Demo Shop";
    ASSERT_TRUE(system.WriteText(package + "\\A", "ftp_host", "system-a"));
    ASSERT_TRUE(system.WriteText(package + "\\B", "ftp_host", "system-b"));
    const std::string systemBytes = ReadFile(systemFile);
    ASSERT_TRUE(settings.WriteText(package + "\\A", "ftp_user", "user-a"));

    EXPECT_EQ(settings.ReadText(package + "\\A", "ftp_user"), "user-a");
    // The user file's key A hides the system's key A as a whole, so the system's ftp_host is not
    // merged in. Key B, which the user file lacks, still comes from the system file.
    EXPECT_EQ(settings.ReadText(package + "\\A", "ftp_host"), std::nullopt);
    EXPECT_EQ(settings.ReadText(package + "\\B", "ftp_host"), "system-b");
    EXPECT_TRUE(settings.KeyExists(package + "\\B"));
    // Only "A" is listed, even though KeyExists found B through the system file.
    EXPECT_EQ(settings.Subkeys(package), std::vector<std::string>{"A"});

    // Deleting through `settings` removes only the user's copy. The system's A shows through
    // again, and the system file's bytes stay the same.
    ASSERT_TRUE(settings.DeleteKey(package));
    EXPECT_EQ(settings.ReadText(package + "\\A", "ftp_host"), "system-a");
    EXPECT_EQ(ReadFile(systemFile), systemBytes);
}

TEST_F(SettingsBackendTest, SubkeysComeSortedWhateverTheOrderOfWriting) {
    for (const char* name : {"b", "a", "C", "10", "9", "a b"})
        ASSERT_TRUE(settings.WriteNumber(kTarget + "\\" + name, "n", 1));
    // The order is by bytes: digits come before capitals and capitals before lower case, "10"
    // comes before "9", and "a" comes before "a b".
    EXPECT_EQ(settings.Subkeys(kTarget), (std::vector<std::string>{"10", "9", "C", "a", "a b", "b"}));
    // A key holding only values has no subkeys, and an absent key also gives an empty list.
    EXPECT_TRUE(settings.Subkeys(kTarget + "\\a").empty());
    EXPECT_TRUE(settings.Subkeys("Software\\Nobody").empty());
}

TEST_F(SettingsBackendTest, DeleteRemovesTheWholeSubtreeAndNeverTheRoot) {
    ASSERT_TRUE(settings.WriteText(kTarget + "\\gone\\deeper", "x", "1"));
    ASSERT_TRUE(settings.WriteText(kTarget + "\\gone", "y", "2"));
    ASSERT_TRUE(settings.WriteText(kTarget + "\\kept", "z", "3"));
    ASSERT_TRUE(settings.DeleteKey(kTarget + "\\gone"));
    EXPECT_FALSE(settings.KeyExists(kTarget + "\\gone\\deeper"));
    EXPECT_EQ(settings.Subkeys(kTarget), std::vector<std::string>{"kept"});
    // Deleting an absent key counts as success. Deleting the root, written as "" or "\\", is
    // refused.
    EXPECT_TRUE(settings.DeleteKey(kTarget + "\\never there"));
    EXPECT_FALSE(settings.DeleteKey(""));
    EXPECT_FALSE(settings.DeleteKey("\\"));
    EXPECT_EQ(settings.ReadText(kTarget + "\\kept", "z"), "3");
}

TEST_F(SettingsBackendTest, EmptyPathComponentsDoNotCount) {
    // Leading, trailing and doubled backslashes are skipped, so this names the same key as
    // "Software\\Telvane".
    ASSERT_TRUE(settings.WriteText("\\Software\\\\Telvane\\", "v", "x"));
    EXPECT_EQ(settings.ReadText("Software\\Telvane", "v"), "x");
    // An empty path lists the children of the root.
    EXPECT_EQ(settings.Subkeys(""), std::vector<std::string>{"Software"});
}

TEST_F(SettingsBackendTest, SavedFileIsPrivateAndNoTemporaryStays) {
    // Three saves in a row give a leftover temporary file three chances to appear.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(settings.WriteNumber(kTarget, "n", i));
    // Mode 0600: read and write for the owner only.
    EXPECT_EQ(fs::status(userFile).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(userFile).parent_path()))
        names.push_back(entry.path().filename().string());
    // The settings file is the only entry in its folder.
    EXPECT_EQ(names, std::vector<std::string>{"settings"});
}

struct DamagedCase {
    const char* what;
    std::string text;
};

TEST_F(SettingsBackendTest, DamagedFileReadsAsEmptyAndIsSetAsideOnTheNextWrite) {
    // Each text must be rejected as a whole. The cases cover a missing or different "ks-settings"
    // header line, a last line without a newline, "%" escapes that are not hex or run out, numbers
    // that are malformed or too big for int64, a value without "=", an unknown line type, binary
    // bytes, and a file of 17 MiB.
    const DamagedCase cases[] = {
        {"empty", ""},
        {"not ours", "[Section]\nkey=value\n"},
        {"other version", "ks-settings 2\n[A]\n"},
        {"cut short", "ks-settings 1\n[A]\ntext x=1"},
        {"bad escape", "ks-settings 1\n[A]\ntext x=%G1\n"},
        {"escape at the end", "ks-settings 1\n[A]\ntext x=%4\n"},
        {"number that is not", "ks-settings 1\n[A]\nnumber x=12a\n"},
        {"number too large", "ks-settings 1\n[A]\nnumber x=99999999999999999999\n"},
        {"value without =", "ks-settings 1\n[A]\ntext x\n"},
        {"unknown line", "ks-settings 1\n[A]\ndate x=1\n"},
        {"binary", std::string("\0\0\0\xFF\n", 5)},
        {"huge", "ks-settings 1\n[A]\ntext x=" + std::string(17 * 1024 * 1024, 'x') + "\n"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's set-aside copy, so the last check compares against this
        // case's text.
        fs::remove(userFile + ".damaged");
        dir.Write("config/telvane/settings", c.text);
        // A rejected file reads as empty, so A is not found even where the damaged text named it.
        EXPECT_FALSE(settings.KeyExists("A"));
        EXPECT_TRUE(settings.Subkeys("").empty());
        // The write must still succeed. Afterwards A is still absent, so the new file was not
        // built from the damaged content.
        ASSERT_TRUE(settings.WriteText("B", "y", "new"));
        EXPECT_EQ(settings.ReadText("B", "y"), "new");
        EXPECT_FALSE(settings.KeyExists("A"));
        // The comparison uses == inside EXPECT_TRUE, so a failure does not print the 17 MiB text.
        EXPECT_TRUE(ReadFile(userFile + ".damaged") == c.text);
    }
}

TEST_F(SettingsBackendTest, SomethingElseInPlaceOfTheFileIsLeftAlone) {
    const std::string folder = dir / "config/telvane";
    fs::create_directories(folder);
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        // remove_all clears whichever kind the previous pass left.
        fs::remove_all(userFile);
        if (std::string(kind) == "folder")
            fs::create_directory(userFile);
        else
            ASSERT_EQ(mkfifo(userFile.c_str(), 0600), 0);
        // A folder or FIFO in place of the file is never read as settings. With a FIFO, opening it
        // for reading would block while no writer is present, so this call must return.
        EXPECT_FALSE(settings.KeyExists("A"));
        EXPECT_FALSE(settings.WriteText("A", "x", "1"));
        // The failed write must leave the folder in place and must not replace the FIFO with a
        // regular file.
        EXPECT_EQ(fs::is_directory(userFile), std::string(kind) == "folder");
    }
}

// Each thread writes to the same file through its own object. No thread may overwrite the others'
// values from an outdated copy, so all 4 × 25 = 100 values must be found afterwards.
TEST_F(SettingsBackendTest, ConcurrentWritersLoseNothing) {
    constexpr int kThreads = 4, kWrites = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([this, t] {
            SettingsBackend own(userFile, systemFile);
            for (int i = 0; i < kWrites; ++i)
                EXPECT_TRUE(own.WriteNumber(kTarget, std::to_string(t) + "/" + std::to_string(i), i));
        });
    for (std::thread& writer : writers)
        writer.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(settings.ReadNumber(kTarget, std::to_string(t) + "/" + std::to_string(i)), i);
}

struct DefaultPathCase {
    const char* xdgConfigHome;
    const char* home;
    const char* userFile;
};

TEST(SettingsBackendPaths, UserFileFollowsXdgConfigHome) {
    const DefaultPathCase cases[] = {
        {"/x/cfg", "/h", "/x/cfg/telvane/settings"},
        {nullptr, "/h", "/h/.config/telvane/settings"},
        {"relative/cfg", "/h", "/h/.config/telvane/settings"},  // relative ones are to be ignored
        {nullptr, nullptr, ""},
    };
    for (const DefaultPathCase& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome), home("HOME", c.home);
        // If neither variable is set, there is no user file and the path is empty.
        EXPECT_EQ(SettingsBackend().UserFile(), c.userFile);
    }
    // With no user file, a write fails rather than going anywhere else.
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr), home("HOME", nullptr);
    EXPECT_FALSE(SettingsBackend().WriteText("A", "x", "1"));
}

}  // namespace
