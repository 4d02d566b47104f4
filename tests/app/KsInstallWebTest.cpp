// ks-install end to end with a real web server: the sample installed into
// Apache's document root, the HTTP settings test and the server probe run
// against it, and the application answers over HTTP afterwards.
#include "tests/common/HttpGet.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/Run.h"
#include "tests/common/TempDir.h"
#include "tests/common/VendorSite.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Path of the built program, pasted unquoted into each shell command.
const std::string kKsInstall = std::string(KS_BINARY_DIR) + "/bin/ks-install";

// `log` holds the contents of the file named on the final "Log:" line, or stays empty if there is
// no such line.
struct Outcome {
    int status;
    std::string out;
    std::string err;
    std::string log;
};

// `work` holds the installation file, cache, settings and stderr. `docroot` is served by a web
// server on a claimed loopback address, with a "private" folder behind a basic-auth login.
class KsInstallWebTest : public testing::Test {
protected:
    void SetUp() override {
        chmod(docroot.path().c_str(), 0755);  // the web server's user reads it
        std::string error;
        // The source tree's server-scripts folder is packed as well; KsInstallTest's packing
        // leaves that field out.
        ASSERT_TRUE(PackInstallFile({std::string(KS_SOURCE_DIR) + "/samples/shop/manifest.json", installFile,
                                     work.Write("launcher", "L"), "", std::string(KS_SOURCE_DIR) + "/server-scripts"},
                                    error))
            << error;
        // The server was started while the members were built; this checks it is up before any
        // test body uses it.
        ASSERT_TRUE(web.IsRunning()) << web.Log();
    }

    // Standard input is /dev/null, so no question can wait for an answer from a terminal.
    Outcome Install(const std::string& folder, const std::string& url, const std::string& environment = "",
                    const std::string& options = "") {
        const std::string errFile = work / "stderr.txt";
        const RunResult r = RunCommand(environment + " XDG_CACHE_HOME='" + (work / "cache") + "' XDG_CONFIG_HOME='" +
                                       (work / "config") + "' " + kKsInstall +
                                       " --local '" + (docroot / folder) + "' " + installFile + " --url " + url + " " +
                                       options + " </dev/null 2>'" + errFile + "'");
        std::smatch logLine;
        std::string log;
        // A run that printed no Log line at the end gives an empty log rather than a failed read.
        if (std::regex_search(r.output, logLine, std::regex("Log: (.*)\n$")))
            log = ReadFile(logLine[1].str());
        return {r.status, r.output, ReadFile(errFile), log};
    }

    TempDir work;
    TempDir docroot;
    const std::string installFile = work / "shop-setup.bin";
    // Declared before `web`, whose initializer takes this address.
    LoopbackAddressClaim claim;
    // The login given for "private" is the one the tests pass in KS_HTTP_USER and
    // KS_HTTP_PASSWORD.
    LoopbackWebServer web{claim.Address(), docroot.path(), BasicAuthFolder{"private", "web user", "p@ss word"}};
    VendorSite vendor;
    ScopedVendorSite vendorAddresses{vendor};
};

TEST_F(KsInstallWebTest, InstalledApplicationAnswersAndTheProbeTellsTheTruth) {
    // An empty folder name installs into the document root itself, so the package ends up at
    // docroot/shop.
    const Outcome outcome = Install("", web.BaseUrl());
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;

    const HttpReply page = HttpGet(web.BaseUrl() + "shop/index.php");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Welcome to Demo Shop"), std::string::npos) << page.body;
    // The shop's encoded files run: the Loader came from the vendor's host.
    EXPECT_NE(page.body.find("Pricing by the Telvane Loader 2.5"), std::string::npos) << page.body;
    EXPECT_NE(outcome.log.find("Attempting to transfer Loaders from domain " + vendor.Host()), std::string::npos);

    // The version comes from the command-line php on this machine, so the check assumes the web
    // server runs the same PHP.
    const std::string php = RunCommand("php -r 'echo PHP_VERSION;'").output;
    for (const std::string& line :
         {"HTTP Settings:\n\tDirectory URL:\t" + web.BaseUrl() + "\n", std::string("\tServer Software:\tApache\n"),
          "\tPHP Version:\t" + php + "\n", std::string("\tInstalled:\t\tno\n")})
        EXPECT_NE(outcome.out.find(line), std::string::npos) << line << "\n" << outcome.out;
    // What ks-install wrote, the web server's user may read but not change.
    for (const std::string& line :
         {std::string("Uploaded file permission: 644\n"), std::string("Uploaded folder permission: 755\n"),
          std::string("Server caps id 23 : 0\n"),
          std::string("Server caps id 25 : Apache\n"),
          "Executing non-interactive post-install script at " + web.BaseUrl() +
              "shop/install/post-install.php?locale=en\n"})
        EXPECT_NE(outcome.log.find(line), std::string::npos) << line;
    EXPECT_EQ(outcome.log.find("Server caps id 24"), std::string::npos);  // no chmod on a local folder
    // The scripts went with the work folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(docroot.path()), fs::directory_iterator()), 1);
    // A successful run sends no error report.
    EXPECT_TRUE(vendor.Reports().empty());
    EXPECT_FALSE(fs::exists(docroot.path() / "shop/kvx-work-dir-1700000000"));
    // No work folder of any name is left anywhere below the document root, not only the one with
    // the fixed name checked above.
    for (const auto& entry : fs::recursive_directory_iterator(docroot.path()))
        EXPECT_EQ(entry.path().filename().string().find("kvx-work-dir"), std::string::npos) << entry.path();
}

TEST_F(KsInstallWebTest, AWebServerThatAsksForALoginGetsTheOneFromTheEnvironment) {
    const std::string url = web.BaseUrl() + "private/";
    // Without the login variables the run must stop and name the variables to set.
    const Outcome refused = Install("private", url);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the web server asks for a login: set KS_HTTP_USER and KS_HTTP_PASSWORD"),
              std::string::npos)
        << refused.err;
    // What the check made went again.
    EXPECT_TRUE(fs::is_empty(docroot.path() / "private") || !fs::exists(docroot.path() / "private/shop"));

    const Outcome allowed = Install("private", url, "KS_HTTP_USER='web user' KS_HTTP_PASSWORD='p@ss word'");
    EXPECT_EQ(allowed.status, 0) << allowed.out << allowed.err;
    EXPECT_NE(allowed.out.find("\tServer Software:\tApache\n"), std::string::npos) << allowed.out;
    // Neither the password nor its percent-encoded form may appear in the log.
    EXPECT_EQ(allowed.log.find("p@ss word"), std::string::npos);
    EXPECT_EQ(allowed.log.find("p%40ss"), std::string::npos);
}

TEST_F(KsInstallWebTest, AFailureThatOffersTheLogIsReportedWithoutATerminalOnlyWhenTold) {
    const std::string silent = "127.0.0.1:9";  // no download host answers
    const ScopedVendorSite unreachable(vendor, silent, silent);
    // The login lets the run get past the private folder's check, so it fails later at the
    // download instead.
    const std::string login = "KS_HTTP_USER='web user' KS_HTTP_PASSWORD='p@ss word'";
    const std::string openLog = work / "opened.txt";
    const std::string failure = "Unable to connect to the Telvane download site.";
    const struct {
        const char* what;
        const char* mailerReply;  // null: the mailer answers OK
        const char* options;
        std::size_t reports;
        const char* says;  // empty: nothing about a report
    } cases[] = {
        {"not told to send", nullptr, "", 0, ""},
        {"told to send", nullptr, "--send-report", 1, "The report was sent successfully."},
        {"the mailer refuses", "NO", "--send-report", 0, "There was a problem sending the error report to:\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty object clears the mailer reply that the previous case set.
        vendor.SetBehaviour(c.mailerReply ? nlohmann::json{{"mailer_reply", c.mailerReply}} : nlohmann::json::object());
        // Removes the previous case's package and open-log file so every case starts from the same
        // state.
        fs::remove_all(docroot / "private/shop");
        fs::remove(openLog);
        const Outcome outcome = Install("private", web.BaseUrl() + "private/", login + " KS_OPEN_LOG='" + openLog + "'",
                                        c.options);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.out.find(failure), std::string::npos) << outcome.out;
        // Nobody at a terminal to ask: the question is not shown.
        EXPECT_EQ(outcome.out.find("Would you like to send a log"), std::string::npos);
        // An empty `says` passes; otherwise the text must appear in the output.
        EXPECT_EQ(std::string(c.says).empty() || outcome.out.find(c.says) != std::string::npos, true) << outcome.out;
        // The open-log file appears only in the case where the mailer refuses the report.
        EXPECT_EQ(fs::exists(openLog), c.mailerReply != nullptr);
        const std::vector<VendorSite::Report> reports = vendor.Reports();
        ASSERT_EQ(reports.size(), c.reports);
        if (c.reports == 0)
            continue;
        VendorSite::Report report = reports[0];
        EXPECT_TRUE(report["msg"].starts_with(failure)) << report["msg"];
        // The log in the report is a prefix of the full log, because the run keeps writing to it
        // after the report is sent.
        EXPECT_EQ(report["log"], outcome.log.substr(0, report["log"].size()));
        EXPECT_NE(report["log"].find("Testing loader controller script at URL: http://" + silent), std::string::npos);
        EXPECT_EQ(report["log"].find("p@ss"), std::string::npos);
        EXPECT_EQ(report["package-name"], "Demo Shop");
        EXPECT_EQ(report["manufacturer"], "not set");
        EXPECT_EQ(report["manufacturer-email"], "support@example.invalid");
        for (const char* empty : {"name", "email", "tel"})
            EXPECT_EQ(report[empty], "") << empty;
        // Clears the stored reports so the next case counts only its own.
        fs::remove_all(vendor.DocRoot() / "control/reports");
    }
}

}  // namespace
