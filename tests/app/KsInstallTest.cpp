// ks-install end to end: the program installs an installation file packed
// from the sample application into a local folder.
#include "tests/common/Run.h"
#include "tests/common/FileTree.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Path of the built program; every test pastes it unquoted into a shell command, so it must not
// contain spaces or shell characters.
const std::string kKsInstall = std::string(KS_BINARY_DIR) + "/bin/ks-install";
// The sample's application folder: its Tree is what an installed package folder has to equal,
// entry for entry.
const std::string kSampleApp = std::string(KS_SOURCE_DIR) + "/samples/shop/app";

// Counts matches by restarting the search one character after each hit, so overlapping matches
// count too: "aaa" holds "aa" twice. The tests use it to count the answered "Retry?" lines.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Each test gets its own temporary folder, and in it an installation file packed from the sample
// before the test body runs.
class KsInstallTest : public testing::Test {
protected:
    // An ASSERT failing here stops the test before its body, so no case runs against a missing or
    // half-written installation file.
    void SetUp() override {
        const std::string launcher = dir.Write("launcher", std::string(3000, 'L'));
        std::string error;
        ASSERT_TRUE(PackInstallFile({std::string(KS_SOURCE_DIR) + "/samples/shop/manifest.json", installFile,
                                     launcher, ""},
                                    error))
            << error;
    }

    // Standard output comes from RunCommand; standard error is sent to a file and read back once
    // the run has ended.
    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };
    // Runs ks-install with its cache and settings below `folder`, and `environment`
    // ("NAME=value ...") added.
    Outcome Install(const fs::path& folder, const std::string& arguments, const std::string& environment = "") {
        // The folder must exist before the run, because the shell's 2>'...' redirect creates
        // stderr.txt inside it and fails otherwise.
        fs::create_directories(folder);
        const std::string errFile = (folder / "stderr.txt").string();
        // Cache and settings live below `folder`, so the logs and remembered installations of one
        // case never show up in another. The leading NAME=value words are shell assignments that
        // apply to this one command only.
        const RunResult r =
            RunCommand(environment + " XDG_CACHE_HOME='" + (folder / "cache").string() + "' XDG_CONFIG_HOME='" +
                       (folder / "config").string() + "' " + kKsInstall + " " + arguments + " 2>'" + errFile + "'");
        return {r.status, r.output, ReadFile(errFile)};
    }

    TempDir dir;
    // Members are built in declaration order, so `dir` already exists when this path is formed
    // from it.
    const std::string installFile = dir / "shop-setup.bin";
};

// The package lands in its own folder name ("shop") unless --package-folder names another.
TEST_F(KsInstallTest, InstallsTheSampleAndPointsToItsLog) {
    const struct {
        const char* name;
        std::string options;
        std::string landsIn;
    } cases[] = {{"package folder of the package", "", "shop"},
                 {"package folder chosen", "--package-folder site", "site"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a separate folder, so targets, caches and settings are never shared
        // between cases.
        const fs::path folder = dir.path() / c.name;
        const Outcome outcome =
            Install(folder, "--local '" + (folder / "target").string() + "' " + installFile + " --no-web-server " +
                                c.options);
        EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(Tree(folder / "target" / c.landsIn), Tree(kSampleApp));
        // Exactly one entry in the target: the package folder and nothing beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "target"), fs::directory_iterator()), 1);
        EXPECT_NE(outcome.out.find("Unpacking files\n"), std::string::npos);
        // This exact line fixes the progress format along with the sample's file count and sizes,
        // so changing the sample means changing this text.
        EXPECT_NE(outcome.out.find("File 11/15: style.css  Current File: 1KB of 1KB (100%)  Overall Progress: 11KB of "
                                   "11KB (100%)"),
                  std::string::npos)
            << outcome.out;

        std::smatch logLine;
        const std::string cacheBase = (folder / "cache/telvane-installer").string();
        // Without the multiline flag, `$` matches only at the end of the output, so the Log line
        // has to be the last thing printed.
        ASSERT_TRUE(std::regex_search(outcome.out, logLine, std::regex("Log: (.*)\n$")));
        // The log lies directly in the installer's folder below XDG_CACHE_HOME, not in a subfolder
        // of it.
        EXPECT_EQ(fs::path(logLine[1].str()).parent_path(), cacheBase);
        const std::string log = ReadFile(logLine[1].str());
        EXPECT_NE(log.find("Package name:\t\tDemo Shop\n"), std::string::npos);
        EXPECT_NE(log.find("Starting tidy\n"), std::string::npos);
        // The final line shows that the log was written through to the program's exit.
        EXPECT_TRUE(log.ends_with("ks-install exited.\n"));
        // The run's private folder went; only the log stays.
        EXPECT_EQ(std::distance(fs::directory_iterator(cacheBase), fs::directory_iterator()), 1);
    }
}

TEST_F(KsInstallTest, FailureEndsWithTheErrorTextAfterTheAnsweredRetries) {
    // --no gives one "No" and no "Yes". --yes answers "Yes" three times and then "No", which shows
    // that retries stop after three.
    const struct {
        const char* answer;
        std::size_t yes, no;
    } cases[] = {{"--no", 0, 1}, {"--yes", 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const fs::path folder = dir.path() / c.answer;
        // A folder where the package needs a file makes every write fail with "Is a directory", so
        // each retry fails the same way.
        fs::create_directories(folder / "target/shop/products.php");  // a folder where a file goes
        const Outcome outcome =
            Install(folder, "--local '" + (folder / "target").string() + "' " + installFile + " --no-web-server " +
                                c.answer);
        EXPECT_EQ(outcome.status, 1);
        // The message is matched byte for byte, spelling included, so any change to the program's
        // wording has to be made here too.
        EXPECT_EQ(outcome.err, "ks-install: The following error occured while trying to write a package file to "
                               "disk:\nIs a directory\n");
        EXPECT_EQ(Occurrences(outcome.out, "Retry? Yes\n"), c.yes);
        EXPECT_EQ(Occurrences(outcome.out, "Retry? No\n"), c.no);
        // The run still points to its log when it fails.
        EXPECT_NE(outcome.out.find("Log: "), std::string::npos);
    }
}

// A plug-in library runs its own code as it loads: ks-install treats the
// installation file as data unless told otherwise.
TEST_F(KsInstallTest, PluginsLoadOnlyWhenAskedFor) {
    // Raw string pieces are joined with the sample path and the KS_MARKER_PLUGIN literal.
    // KS_MARKER_PLUGIN must therefore be a string literal, and neither path may contain a quote or
    // backslash, or the JSON breaks.
    const std::string manifest = dir.Write("plugged/manifest.json", R"({"packageName": "Plugged",
        "packageFolderName": "shop", "app": ")" + kSampleApp + R"(",
        "plugins": [{"folder": "marker", "files": [")" KS_MARKER_PLUGIN R"("]}]})");
    const std::string plugged = dir / "plugged-setup.bin";
    std::string error;
    ASSERT_TRUE(PackInstallFile({manifest, plugged, dir.Write("launcher", "L"), ""}, error)) << error;
    // Runs first without the option and then with it, each in its own folder, so the first run's
    // marker cannot satisfy the second.
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "--load-plugins" : "without the option");
        const fs::path folder = dir.path() / (load ? "loaded" : "not-loaded");
        const fs::path marker = folder / "marker.txt";
        const Outcome outcome =
            Install(folder, "--local '" + (folder / "target").string() + "' " + plugged + " --no-web-server" +
                                (load ? " --load-plugins" : ""),
                    "KS_MARKER_FILE='" + marker.string() + "'");
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(Tree(folder / "target/shop"), Tree(kSampleApp));
        EXPECT_EQ(fs::exists(marker), load);
    }
}

// Status 2 means a command line refused before any work starts. Status 1 means a problem found
// while running: a missing or corrupt file, or an unknown identifier.
TEST_F(KsInstallTest, CommandLineAndFileProblemsAreRefused) {
    const struct {
        const char* name;
        std::string arguments;
        int status;
        std::string err;
    } cases[] = {
        {"no arguments", "", 2,
         "ks-install: --local DIR INSTALLFILE, --ftp ADDRESS INSTALLFILE or --continue ID INSTALLFILE is required\n"},
        {"password in the FTP address", "--ftp ftp://user:secret@h/ b", 2,
         "ks-install: --ftp \"ftp://user:secret@h/\" is not of the form ftp://USER@HOST[:PORT]/FOLDER/\n"},
        {"FTP address without a user", "--ftp ftp://h/www/ b", 2, "ks-install: --ftp \"ftp://h/www/\" is not"},
        {"FTP port out of range", "--ftp ftp://u@h:70000/ b", 2, "ks-install: --ftp \"ftp://u@h:70000/\" is not"},
        {"too many connections", "--ftp ftp://u@h/ b --connections 11", 2,
         "ks-install: --connections takes a number from 1 to 10\n"},
        {"unknown option", "--local a b --fast", 2, "ks-install: unexpected argument: --fast\n"},
        {"web address and no web server", "--local a b --url http://h/ --no-web-server", 2,
         "ks-install: --url and --no-web-server exclude each other\n"},
        {"no web address", "--local '" + (dir.path() / "no-address").string() + "' " + installFile, 1,
         "ks-install: the web address of the package folder is not known"},
        {"package folder above the chosen one", "--local a b --package-folder ../up", 2,
         "ks-install: --package-folder \"../up\" is not a valid folder name"},
        {"missing file", "--local a /nonexistent/setup.bin", 1,
         "ks-install: Installation file not found at:\n/nonexistent/setup.bin\n"},
        {"not an installation file", "--local a " + dir.Write("short.bin", "short"), 1,
         "ks-install: This installer appears to be corrupt.\n\n"},
        {"configuration command without its folder", "--pull-config 0A1B '' b", 2,
         "ks-install: ID, DIR and INSTALLFILE must not be empty\n"},
        {"earlier installation not known", "--push-config 0a1b edit " + installFile, 1,
         "ks-install: no earlier installation of Demo Shop has the identifier 0a1b (ks-install --list shows them)\n"},
        {"removed installation not known", "--remove 0a1b " + installFile, 1,
         "ks-install: no earlier installation of Demo Shop has the identifier 0a1b (ks-install --list shows them)\n"},
        {"continued installation not known", "--continue 0a1b " + installFile, 1,
         "ks-install: no earlier installation of Demo Shop has the identifier 0a1b (ks-install --list shows them)\n"},
        {"continued installation moved elsewhere", "--continue 0A1B b --url http://h/", 2,
         "ks-install: --continue keeps the folder name and web address saved with the installation\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has fresh settings, so no identifier such as 0a1b is remembered, and the "not
        // known" cases cannot find one.
        const Outcome outcome = Install(dir.path() / c.name, c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        // Only the start of the message is compared, so some cases pin just a prefix, such as the
        // rejected address.
        EXPECT_TRUE(outcome.err.starts_with(c.err)) << outcome.err;
    }
}

}  // namespace
