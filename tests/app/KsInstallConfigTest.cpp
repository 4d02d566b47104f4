// ks-install's configuration commands end to end: the sample installed into
// a local folder and onto proftpd, listed, its configuration file pulled into
// a folder, edited and pushed back.
#include "tests/common/LoopbackServers.h"
#include "tests/common/Run.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

namespace fs = std::filesystem;

namespace {

const std::string kKsInstall = std::string(KS_BINARY_DIR) + "/bin/ks-install";
const std::string kSampleConfig = std::string(KS_SOURCE_DIR) + "/samples/shop/app/config.php";
// Distinctive enough to search for: the end of each case checks that the logs contain neither it
// nor the wrong password used later.
const std::string kPassword = "Pw-for-config-4711";

// status and out come from RunCommand's capture of stdout; err is read back from the stderr file
// that Run redirects into.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Permission bits as a plain number, so they compare with octal literals: rw for the owner only
// gives 0600.
unsigned ModeOf(const fs::path& file) { return static_cast<unsigned>(fs::status(file).permissions()); }

// Every log the runs below `cache` left, in one text.
std::string Logs(const fs::path& cache) {
    // Concatenates every regular file under `cache`, so one find() covers all logs of all runs in
    // that folder.
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(cache))
        if (entry.is_regular_file())
            all += ReadFile(entry.path().string());
    return all;
}

class KsInstallConfigTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Packs the sample manifest with a one-byte launcher; a packing failure stops the test
        // before any run, with the packer's message.
        ASSERT_TRUE(PackInstallFile({std::string(KS_SOURCE_DIR) + "/samples/shop/manifest.json", installFile,
                                     work.Write("launcher", "L"), "", std::string(KS_SOURCE_DIR) + "/server-scripts"},
                                    error))
            << error;
    }

    // ks-install with its cache and remembered installations below `folder`.
    Outcome Run(const fs::path& folder, const std::string& arguments, const std::string& password = kPassword) {
        const std::string errFile = (folder / "stderr.txt").string();
        // Each folder gets its own cache and config, so the local and FTP cases remember separate
        // installations; stdin from /dev/null makes any prompt read end of input instead of
        // waiting.
        const RunResult r = RunCommand("KS_FTP_PASSWORD='" + password + "' XDG_CACHE_HOME='" +
                                       (folder / "cache").string() + "' XDG_CONFIG_HOME='" +
                                       (folder / "config").string() + "' " + kKsInstall + " " + arguments +
                                       " </dev/null 2>'" + errFile + "'");
        return {r.status, r.output, ReadFile(errFile)};
    }

    // Declared before installFile, whose initializer uses it; the order of these members matters.
    TempDir work;
    const std::string installFile = work / "shop-setup.bin";
};

TEST_F(KsInstallConfigTest, AnInstallationIsListedPulledEditedAndPushedBack) {
    // The same list, pull, edit and push sequence runs once on a local folder and once over FTP.
    for (const bool overFtp : {false, true}) {
        SCOPED_TRACE(overFtp ? "over FTP" : "local");
        const fs::path folder = work.path() / (overFtp ? "ftp" : "local");
        fs::create_directories(folder);
        // Keeps the daemon running for the rest of the iteration; it stops when the pointer goes
        // out of scope.
        std::unique_ptr<DaemonFtpServer> ftp;
        std::string target = "--local '" + (folder / "target").string() + "'";
        std::string place = (folder / "target/shop").string();
        fs::path installed = folder / "target/shop";
        // Over FTP, the target and listed place become ftp URLs on the daemon's loopback port, and
        // installed points into its home so files are checked directly on disk.
        if (overFtp) {
            ftp = std::make_unique<DaemonFtpServer>(FtpDaemon::Proftpd, kPassword);
            ASSERT_TRUE(ftp->IsRunning()) << ftp->Log();
            const std::string account = "ksuser@127.0.0.1:" + std::to_string(ftp->Port());
            target = "--ftp ftp://" + account + "/";
            place = "ftp://" + account + "/shop";
            installed = ftp->Home() / "shop";
        }
        const Outcome install = Run(folder, target + " " + installFile + " --no-web-server --single-connection");
        ASSERT_EQ(install.status, 0) << install.out << install.err;

        // Without the web server the post-install script never ran.
        const Outcome list = Run(folder, "--list " + installFile);
        EXPECT_EQ(list.status, 0) << list.err;
        std::smatch row;
        // One row: a 32-digit uppercase hex id, a tab, the place, the version and the state;
        // row[1] is the id for the later commands.
        ASSERT_TRUE(std::regex_match(list.out, row, std::regex("([0-9A-F]{32})\t(.*)\t1\\.0\\.0\tincomplete\n")))
            << list.out;
        EXPECT_EQ(row[2].str(), place);
        const std::string id = row[1].str();

        const fs::path edit = folder / "edit";
        const Outcome pull = Run(folder, "--pull-config " + id + " '" + edit.string() + "' " + installFile);
        ASSERT_EQ(pull.status, 0) << pull.out << pull.err;
        EXPECT_EQ(ReadFile(edit / "config.php"), ReadFile(kSampleConfig));
        // The pulled copy is owner-only whatever mode the installed file has.
        EXPECT_EQ(ModeOf(edit / "config.php"), 0600u);

        std::ofstream(edit / "config.php", std::ios::app) << "$shop_name = 'Edited Shop';\n";
        const std::string edited = ReadFile(edit / "config.php");
        // The package's mode for the file comes back with the save.
        fs::permissions(installed / "config.php", fs::perms(0644));
        const Outcome push = Run(folder, "--push-config " + id + " '" + edit.string() + "' " + installFile);
        ASSERT_EQ(push.status, 0) << push.out << push.err;
        EXPECT_EQ(ReadFile(installed / "config.php"), edited);
        // Locally the 0644 set above remains; over FTP the file ends 0666.
        EXPECT_EQ(ModeOf(installed / "config.php"), overFtp ? 0666u : 0644u);
        // A successful push records its step in the remembered settings.
        EXPECT_NE(ReadFile(folder / "config/telvane/settings").find("number step: product_configured=1"),
                  std::string::npos);

        // A file not in the folder keeps what the target holds.
        fs::remove(edit / "config.php");
        const Outcome keep = Run(folder, "--push-config " + id + " '" + edit.string() + "' " + installFile);
        EXPECT_EQ(keep.status, 0) << keep.out << keep.err;
        EXPECT_EQ(ReadFile(installed / "config.php"), edited);

        if (overFtp) {
            // config.php was removed above, so its absence here shows the refused pull wrote
            // nothing into the folder.
            const Outcome refused =
                Run(folder, "--pull-config " + id + " '" + edit.string() + "' " + installFile, "not-the-password");
            EXPECT_EQ(refused.status, 1);
            EXPECT_EQ(refused.err, "ks-install: the FTP server refused the password for ksuser@127.0.0.1\n");
            EXPECT_FALSE(fs::exists(edit / "config.php"));
        }
        // Neither password may appear in any log of any run of this case.
        const std::string logs = Logs(folder / "cache");
        EXPECT_EQ(logs.find(kPassword), std::string::npos);
        EXPECT_EQ(logs.find("not-the-password"), std::string::npos);
    }
}

}  // namespace
