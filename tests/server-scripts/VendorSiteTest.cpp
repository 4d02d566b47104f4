// The loopback vendor site that tests point the installer at: the Loader
// controller's answers for the builds it has and for each behaviour a test
// can switch on, the mailer that stores error reports and the help page.
#include "engine/UrlText.h"
#include "tests/common/HttpGet.h"
#include "tests/common/VendorSite.h"
#include "transport/CurlClient.h"
#include "transport/CurlForm.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// This is the controller's whole reply when no build fits the query, for both info and dl.
constexpr const char* kNotAvailable = "LOADERS NOT AVAILABLE";

// The download query Q, built as the installer builds it.
std::string Query(const std::string& uname, const std::string& php, int ts, int attempt) {
    // uname and php go through FormValueEncode because they can hold spaces and '#'. gzip is
    // always 1.
    return "uname=" + FormValueEncode(uname) + "&php=" + FormValueEncode(php) + "&ts=" + std::to_string(ts) +
           "&gzip=1&attempt=" + std::to_string(attempt);
}

constexpr const char* kLinux = "Linux web1 6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01) x86_64";

class VendorSiteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site.IsRunning()) << site.Logs(); }

    // The default query asks for Linux, PHP 8.2.7, not thread-safe, attempt 0.
    HttpReply Controller(const std::string& command, const std::string& query = Query(kLinux, "8.2.7", 0, 0)) const {
        return HttpGet("http://" + site.Host() + "/loader-controller.php?cmd=" + command + "&" + query);
    }

    // An info reply as "<length> <build>", after checking that it starts
    // with the size of that build's archive.
    std::string InfoSummary(const std::string& info) const {
        // An info reply has the form "<archive size>:<build>", padded with spaces. Example:
        // "4096:linux-php8.2-nts  " gives the build "linux-php8.2-nts", because the substring runs
        // from after the colon to the last non-space character.
        const std::size_t colon = info.find(':');
        // A reply without a colon, such as kNotAvailable or a switched text, is returned
        // unchanged.
        if (colon == std::string::npos)
            return info;
        const std::string build = info.substr(colon + 1, info.find_last_not_of(' ') - colon);
        const auto size = fs::file_size(site.DocRoot() / "builds" / (build + ".tar.gz"));
        EXPECT_EQ(info.substr(0, colon), std::to_string(size));
        // The length counts the padding. "300" in the cases therefore means every info reply is
        // padded to 300 bytes, unless info_length changes that.
        return std::to_string(info.size()) + " " + build;
    }

    // The member names GNU tar lists in a downloaded archive, one per line,
    // or "unreadable".
    std::string Members(const std::string& archive) const {
        const std::string file = scratch.Write("download.tar.gz", archive);
        // -P lists absolute member names as they are stored instead of stripping the leading '/'.
        // Any non-zero exit, such as a corrupt archive, gives "unreadable".
        const RunResult listing = RunCommand("tar -tzPf '" + file + "' 2>/dev/null");
        return listing.status == 0 ? listing.output : "unreadable";
    }

    VendorSite site;
    TempDir scratch;
};

// The build follows the PHP minor version and ts, so "8.3.0-dev" still gets 8.3. The member name
// depends on the PHP version alone.
TEST_F(VendorSiteTest, NamesAndServesTheBuildForEachLinuxPhp) {
    const struct {
        const char* php;
        int ts;
        const char* build;
        const char* member;
    } cases[] = {
        {"8.1.27", 0, "linux-php8.1-nts", "telvane/loader-php8.1.php"},
        {"8.1.27", 1, "linux-php8.1-ts", "telvane/loader-php8.1.php"},
        {"8.2.7", 0, "linux-php8.2-nts", "telvane/loader-php8.2.php"},
        {"8.2.7", 1, "linux-php8.2-ts", "telvane/loader-php8.2.php"},
        {"8.3.0-dev", 0, "linux-php8.3-nts", "telvane/loader-php8.3.php"},
        {"8.3.12", 1, "linux-php8.3-ts", "telvane/loader-php8.3.php"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.php) + " ts=" + std::to_string(c.ts));
        const std::string query = Query(kLinux, c.php, c.ts, 0);
        const HttpReply info = Controller("info", query);
        EXPECT_EQ(info.status, 200);
        EXPECT_EQ(InfoSummary(info.body), "300 " + std::string(c.build));
        const HttpReply download = Controller("dl", query);
        EXPECT_EQ(download.status, 200);
        // The downloaded body must be exactly as long as the size the info reply announced before
        // its colon.
        EXPECT_EQ(std::to_string(download.body.size()), info.body.substr(0, info.body.find(':')));
        EXPECT_EQ(Members(download.body), std::string(c.member) + "\n");
    }
}

// Other systems, PHP 7.4 and empty uname or php values all get the same not-available text from
// both commands.
TEST_F(VendorSiteTest, HasNoBuildForOtherSystemsOrPhps) {
    const std::string queries[] = {
        Query("Darwin mac 23.1.0 arm64", "8.2.7", 0, 0),
        Query("Windows NT web1 10.0 AMD64", "8.2.7", 0, 0),
        Query(kLinux, "7.4.33", 0, 0),
        Query(kLinux, "", 0, 0),
        Query("", "8.2.7", 0, 0),
    };
    for (const std::string& query : queries) {
        SCOPED_TRACE(query);
        EXPECT_EQ(Controller("info", query).body, kNotAvailable);
        EXPECT_EQ(Controller("dl", query).body, kNotAvailable);
    }
}

TEST_F(VendorSiteTest, BehaviourFileSwitchesTheControllersAnswers) {
    // With unfitting_before_attempt 2, attempts 0 and 1 get the PHP 5.6 build and attempt 2 gets
    // the one that fits.
    const nlohmann::json oldBuildFirst = {{"unfitting_before_attempt", 2}};
    // Only the listed attempts, 0 and 2, are told no build exists. Attempt 1 is served normally.
    const nlohmann::json someNotAvailable = {{"not_available_attempts", {0, 2}}};
    const struct {
        const char* what;
        nlohmann::json behaviour;
        const char* command;
        int attempt;
        std::string answer;  // info: "<length> <build>"; dl: the members; else the reply
    } cases[] = {
        {"old build before attempt 2: info", oldBuildFirst, "info", 1, "300 linux-php5.6-nts"},
        {"old build before attempt 2: download", oldBuildFirst, "dl", 1, "telvane/loader-php5.6.php\n"},
        {"old build before attempt 2: attempt 2", oldBuildFirst, "info", 2, "300 linux-php8.2-nts"},
        {"not available to 0 and 2: 0", someNotAvailable, "info", 0, kNotAvailable},
        {"not available to 0 and 2: 1", someNotAvailable, "info", 1, "300 linux-php8.2-nts"},
        {"not available to 0 and 2: 2", someNotAvailable, "dl", 2, kNotAvailable},
        {"info one short", {{"info_length", 299}}, "info", 0, "299 linux-php8.2-nts"},
        {"info one long", {{"info_length", 301}}, "info", 0, "301 linux-php8.2-nts"},
        {"server error", {{"replies", {{"info", 500}}}}, "info", 0, "HTTP 500"},
        {"another text", {{"replies", {{"test", "NO"}}}}, "test", 0, "NO"},
        {"corrupt archive", {{"build", "corrupt"}}, "dl", 0, "unreadable"},
        {"member above the package", {{"build", "outside-parent"}}, "dl", 0, "telvane/notes.txt\n../escaped.php\n"},
        {"member through ..", {{"build", "outside-dotdot"}}, "dl", 0,
         "telvane/notes.txt\ntelvane/../../escaped.php\n"},
        {"absolute member", {{"build", "outside-absolute"}}, "dl", 0,
         "telvane/notes.txt\n" + (site.DocRoot() / "control/escaped.php").string() + "\n"},
        {"link member", {{"build", "link"}}, "dl", 0, "telvane/notes.txt\ntelvane/escaped.php\n"},
        {"slow, in pieces", {{"delay_ms", 100}, {"dl_chunk_bytes", 64}, {"dl_pause_ms", 20}}, "dl", 0,
         "telvane/loader-php8.2.php\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the whole behaviour and replaces the one before. The reset at the end
        // shows this: after it, "test" answers "OK" again, not the "NO" switched on earlier.
        site.SetBehaviour(c.behaviour);
        const HttpReply reply = Controller(c.command, Query(kLinux, "8.2.7", 0, c.attempt));
        const std::string command = c.command;
        std::string answer = reply.body;
        // A non-200 status becomes "HTTP <code>". info replies are summarised and dl archives are
        // listed. A dl that returns the not-available text is compared as it is.
        if (reply.status != 200)
            answer = "HTTP " + std::to_string(reply.status);
        else if (command == "info")
            answer = InfoSummary(reply.body);
        else if (command == "dl" && reply.body != kNotAvailable)
            answer = Members(reply.body);
        EXPECT_EQ(answer, c.answer);
    }
    site.SetBehaviour(nlohmann::json::object());
    EXPECT_EQ(Controller("test").body, "OK");
}

TEST_F(VendorSiteTest, LogsEveryQueryInOrder) {
    const std::string first = Query(kLinux, "8.2.7", 0, 0), second = Query(kLinux, "8.2.7", 1, 3);
    // Controller always appends "&" after the command, so an empty query is logged as "cmd=test&".
    Controller("test", "");
    Controller("info", first);
    Controller("dl", second);
    // Requests() gives each query string in the order the site received them, including the cmd
    // part.
    EXPECT_EQ(site.Requests(), (std::vector<std::string>{"cmd=test&", "cmd=info&" + first, "cmd=dl&" + second}));
}

TEST_F(VendorSiteTest, MailerStoresEveryFieldOfEachReportAndAnswersOk) {
    // The values include empty fields, CRLF, quotes, '&', '%' and a 100000-byte log. The site must
    // store each one unchanged.
    const VendorSite::Report fields[] = {
        {{"name", "Jo Tester"},
         {"email", "jo@example.org"},
         {"tel", ""},  // contact fields left empty arrive as empty parts
         {"msg", "Unable to connect to the Telvane download site.\n\n"},
         {"log", "line 1 & more\r\nline 2 \"quoted\" 100%\n" + std::string(100000, 'x')},
         {"package-name", "Shop 2.0"},
         {"manufacturer", "not set"},
         {"manufacturer-email", "maker@example.org"}},
        {{"name", ""}, {"email", ""}, {"tel", "+44 20 7946 0000"}, {"msg", "second"}, {"log", ""},
         {"package-name", "Wiki"}, {"manufacturer", "not set"}, {"manufacturer-email", ""}},
    };
    for (const VendorSite::Report& report : fields) {
        CCurlForm form;
        for (const auto& [name, value] : report)
            form.AddField(name, value.data(), value.size());
        CCurlClient client;
        std::string reply;
        ASSERT_EQ(client.PostForm(site.ReportUrl(), form, reply), CURLE_OK);
        EXPECT_EQ(reply, "OK");
    }
    EXPECT_EQ(site.Reports(), (std::vector<VendorSite::Report>{fields[0], fields[1]}));

    // With mailer_reply set, the mailer answers that text instead of "OK" and stores nothing, so
    // the count stays at 2.
    site.SetBehaviour({{"mailer_reply", "NO"}});
    CCurlForm form;
    form.AddField("msg", "third", 5);
    CCurlClient client;
    std::string reply;
    ASSERT_EQ(client.PostForm(site.ReportUrl(), form, reply), CURLE_OK);
    EXPECT_EQ(reply, "NO");
    EXPECT_EQ(site.Reports().size(), 2u);
}

TEST_F(VendorSiteTest, HelpPageAnswersWithItsQuery) {
    // The help page lives on its own host and echoes the query string it received.
    const HttpReply reply = HttpGet(site.HelpHost() + "/kvx/index.php?page=ftp-account&lang=de");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "page=ftp-account&lang=de");
}

}  // namespace
