// Recovery after a killed run: ks-install killed with SIGKILL in the middle
// of its upload (file by file, or as one archive) or of a local unpacking is
// listed as not uploaded, and `ks-install --continue` finishes it. The target
// then holds the package and nothing else: no work folder, no half file.
#include "tests/app/KsInstallFtpKit.h"
#include "tests/common/LoopbackAddressClaim.h"
#include "tests/common/LoopbackWebServer.h"

#include <optional>

#include <sys/stat.h>

namespace {

using namespace ksinstall;

// The first entries in which two trees differ, cut short, so that a failure
// does not print whole files.
std::string Difference(const std::vector<std::string>& got, const std::vector<std::string>& wanted) {
    std::vector<std::string> onlyGot;
    std::vector<std::string> onlyWanted;
    std::set_difference(got.begin(), got.end(), wanted.begin(), wanted.end(), std::back_inserter(onlyGot));
    std::set_difference(wanted.begin(), wanted.end(), got.begin(), got.end(), std::back_inserter(onlyWanted));
    std::string text;
    for (const auto& [label, entries] : {std::pair{"unexpected: ", &onlyGot}, std::pair{"missing: ", &onlyWanted}})
        for (std::size_t i = 0; i < std::min<std::size_t>(entries->size(), 5); ++i)
            text += label + (*entries)[i].substr(0, 80) + "\n";
    return text;
}

class KsInstallRecoveryTest : public FtpRunTest {
protected:
    // Starts `command` in the background, lets `waitForMidway` (bounded
    // shell commands, which may start a helper as $helper) return once the
    // run is in the middle of its work, and kills the run with SIGKILL. What
    // the shell says of the run's end.
    std::string KillMidway(const std::string& command, const std::string& waitForMidway) {
        const RunResult r = RunCommand(command + " </dev/null >'" + (work / "killed.txt") + "' 2>&1 & pid=$!; " +
                                       waitForMidway + "; kill -KILL $pid; wait $pid; echo \"status $?\"; " +
                                       "[ -z \"${helper:-}\" ] || kill $helper");
        return r.output;
    }
};

TEST_F(KsInstallRecoveryTest, ARunKilledMidwayIsContinuedToTheWholePackageWithNothingLeftOver) {
    const std::string big(1 << 20, 'b');  // more than a pipe holds
    const struct {
        const char* name;
        nlohmann::json manifestChanges;
        bool remote;
        const char* heldFile;  // the file whose transfer the run is killed in
        // As an uninterrupted run ends: without the web server the
        // post-install script never runs.
        const char* finalStage;
    } cases[] = {
        {"file by file", nlohmann::json::object(), true, "big.bin", "installed"},
        {"archive route", {{"uploadAsArchive", true}}, true, "archive.tar.gz", "installed"},
        {"local", nlohmann::json::object(), false, "big.bin", "incomplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string installFile = Pack(c.name, c.manifestChanges, {{"big.bin", big}});
        std::string packed = c.name;
        std::replace(packed.begin(), packed.end(), ' ', '-');
        const fs::path package = work.path() / packed / "app";
        LoopbackAddressClaim claim;
        std::optional<ScriptableFtpServer> ftp;
        std::optional<LoopbackWebServer> web;
        fs::path target = work.path() / "local-target";
        InstallSettings account;
        std::string run;
        std::string midway;
        if (c.remote) {
            ftp.emplace(FtpFaults{.holdStor = c.heldFile}, "secret", claim.Address());
            ASSERT_TRUE(ftp->IsRunning()) << ftp->Log();
            web.emplace(claim.Address(), ftp->Home());
            ASSERT_TRUE(web->IsRunning()) << web->Log();
            target = ftp->Home();
            account = ftp->Settings();
            run = Environment(account) + " " + kKsInstall + " --ftp " + Address(account) + " " + installFile +
                  " --connections 3";
            // The server holds the transfer and says so.
            midway = "for i in $(seq 1200); do grep -q '\\[held\\]' '" +
                     (ftp->Home().parent_path() / "transcript").string() + "' && break; sleep 0.1; done";
        } else {
            // A pipe in place of the big file: the unpacking writes into it
            // and stands still, with part of the file written, once it is full.
            fs::create_directories(target / "shop");
            ASSERT_EQ(mkfifo((target / "shop/big.bin").c_str(), 0600), 0);
            run = Environment(account) + " " + kKsInstall + " --local '" + target.string() + "' " + installFile +
                  " --no-web-server";
            const std::string reached = work / "reached";
            midway = "timeout 120 sh -c 'exec 3<\"$0\"; head -c 100000 <&3 >/dev/null; touch \"$1\"; sleep 120' '" +
                     (target / "shop/big.bin").string() + "' '" + reached + "' >/dev/null 2>&1 & helper=$!; " +
                     "for i in $(seq 1200); do test -e '" + reached + "' && break; sleep 0.1; done";
        }
        ASSERT_EQ(KillMidway(run, midway), "status 137\n") << ReadFile(work / "killed.txt");
        if (!c.remote)
            fs::remove(target / "shop/big.bin");

        // Remembered before the upload ended, with nothing uploaded for sure,
        // and with the work folder the run made.
        const std::string killedList = List(installFile);
        EXPECT_NE(killedList.find("\tnot uploaded\n"), std::string::npos) << killedList;
        const std::string identifier = FirstIdentifier(killedList);
        const std::string settings = ReadFile(work.path() / "config/telvane/settings");
        std::smatch left;
        ASSERT_TRUE(std::regex_search(settings, left, std::regex("work_dir_name=(kvx-work-dir-[0-9]+)\n"))) << settings;
        const fs::path leftFolder = target / "shop" / left[1].str();
        ASSERT_TRUE(fs::is_directory(leftFolder));
        if (c.remote) {
            // The cut-off transfer: a package file, or the archive in the work folder.
            const fs::path half = c.manifestChanges.empty() ? target / "shop/big.bin" : leftFolder / "tmp/archive.tar.gz";
            EXPECT_EQ(ReadFile(half), "the first bytes of a transfer cut off");
        }

        const RunResult continued = RunCommand(Environment(account) + " " + kKsInstall + " --continue " + identifier +
                                               " " + installFile + " </dev/null 2>&1");
        ASSERT_EQ(continued.status, 0) << continued.output << LogOf(continued.output);
        const std::string log = LogOf(continued.output);
        EXPECT_NE(log.find("Deleting : "), std::string::npos) << log;
        EXPECT_NE(log.find("shop/" + left[1].str() + "\n"), std::string::npos) << log;

        if (c.remote) {
            // Beside the package: the Loader, and what the post-install script recorded.
            EXPECT_FALSE(fs::is_empty(target / "shop/telvane"));
            fs::remove_all(target / "shop/telvane");
            fs::remove(target / "shop/data/post-install.txt");
        }
        EXPECT_EQ(Difference(Tree(target / "shop"), Tree(package)), "");
        EXPECT_EQ(Names(target), std::vector<std::string>{"shop"});
        EXPECT_EQ(log.find("secret"), std::string::npos);

        const std::string list = List(installFile);
        EXPECT_EQ(list, killedList.substr(0, killedList.find("\tnot uploaded")) + "\t" + c.finalStage + "\n");
        EXPECT_EQ(ReadFile(work.path() / "config/telvane/settings").find("work_dir_name=kvx"), std::string::npos)
            << ReadFile(work.path() / "config/telvane/settings") << log;
        if (!c.remote) {
            // Nothing but the package is there, so its removal leaves the folder empty.
            const RunResult removal = RunCommand(Environment(account) + " " + kKsInstall + " --remove " + identifier +
                                                 " " + installFile + " 2>&1");
            EXPECT_EQ(removal.status, 0) << removal.output << LogOf(removal.output);
            EXPECT_TRUE(fs::is_empty(target)) << LogOf(removal.output);
            EXPECT_EQ(List(installFile), "");
        }
        fs::remove_all(work.path() / "config");
    }
}

}  // namespace
