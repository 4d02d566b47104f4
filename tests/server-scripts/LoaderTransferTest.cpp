// The setup script's Loader commands on a real web host that fetches from the
// loopback vendor site: the server-to-server transfer with its streamed
// progress and every way it can end, the requests it refuses, and the
// emptying of the Loader folder.
#include "engine/UrlText.h"
#include "tests/common/FileTree.h"
#include "tests/common/VendorSite.h"
#include "tests/server-scripts/ServerScriptsKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>

namespace fs = std::filesystem;

namespace {

// The parameters of "transfer-loader", as they appear in the query.
struct TransferParameters {
    std::string domain;
    std::string workDir;
    std::string attempt = "0";
    std::string packageFolder;
};

std::string TransferQuery(const TransferParameters& p) {
    return "transfer-loader&domain=" + p.domain + "&work-dir=" + p.workDir + "&attempt=" + p.attempt +
           "&package-folder=" + p.packageFolder;
}

// The request the installer sends for its package folder name.
TransferParameters InstallersRequest(const std::string& host, const std::string& packageFolder, int attempt = 0) {
    return {host, EscapeURLPart(packageFolder) + "/" + kWorkFolder, std::to_string(attempt),
            FormValueEncode(packageFolder)};
}

std::string InstallersQuery(const std::string& host, const std::string& packageFolder, int attempt = 0) {
    return TransferQuery(InstallersRequest(host, packageFolder, attempt));
}

// A streamed reply: its "(received/total)" groups and the text after them.
struct StreamedReply {
    std::vector<std::pair<long, long>> groups;
    std::string end;
};

StreamedReply Parse(const std::string& reply) {
    static const std::regex group(R"(\((\d+)/(\d+)\))");
    StreamedReply parsed;
    std::size_t after = 0;
    for (std::sregex_iterator it(reply.begin(), reply.end(), group), last; it != last; ++it) {
        if (static_cast<std::size_t>(it->position()) != after)
            break;  // groups come first, one after another
        parsed.groups.emplace_back(std::stol((*it)[1]), std::stol((*it)[2]));
        after = it->position() + it->length();
    }
    parsed.end = reply.substr(after);
    return parsed;
}

// The Loader build that fits the PHP of this machine, which the web server runs too.
std::string FittingBuild() {
    return "linux-php" + PhpCli("PHP_MAJOR_VERSION . \".\" . PHP_MINOR_VERSION") +
           (PhpCli("PHP_ZTS") == "1" ? "-ts" : "-nts");
}

class LoaderTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.IsRunning()) << host.Logs();
        ASSERT_TRUE(site.IsRunning()) << site.Logs();
    }

    // A package as the installer leaves it before a transfer: the Loader
    // folder made and opened up (777) for the web server.
    std::unique_ptr<HostedPackage> Package(const std::string& folder) const {
        auto package = std::make_unique<HostedPackage>(host, folder);
        package->MakeFolder("telvane");
        package->Chmod("telvane", "777");
        EXPECT_EQ(package->Error(), "");
        return package;
    }

    static std::string LoaderVersion(const HostedPackage& package) {
        return HttpGet(package.ScriptUrl("ks-loader-test.php?cmd=version")).body;
    }

    // The names of everything the web server could write to outside the
    // package's Loader folder, on the web host and on the vendor site.
    std::vector<std::string> OutsideTheLoaderFolder(const std::string& folder) const {
        std::vector<std::string> names;
        for (const std::string& entry : Tree(host.Web().DocRoot()))
            if (entry.rfind(folder + "/telvane/", 0) != 0)
                names.push_back(entry.substr(0, entry.find('=')));
        for (const std::string& entry : Tree(site.DocRoot() / "control"))
            if (entry.rfind("requests.log", 0) != 0)
                names.push_back("vendor:" + entry.substr(0, entry.find('=')));
        return names;
    }

    WebHost host;
    VendorSite site;
};

// Watches the reply of a request as it arrives, as the installer's progress sink does.
class ReplyWatcher : public CTransferProgress {
public:
    explicit ReplyWatcher(CCurlClient& client) : client_(client) {}
    unsigned char OnProgress(double, double, double, double, const std::string&, int, int) override {
        if (seen.empty() || seen.back() != client_.Buffer())
            seen.push_back(client_.Buffer());
        return 0;
    }
    std::vector<std::string> seen;  // the reply so far, at every change

private:
    CCurlClient& client_;
};

TEST_F(LoaderTransfer, FetchesTheFittingBuildAndStreamsItsProgress) {
    const auto package = Package("shop");
    site.SetBehaviour({{"dl_chunk_bytes", 64}, {"dl_pause_ms", 50}});
    CCurlClient client;
    client.httpHeaders = {std::string("X-Setup-Key: ") + kSetupKey};
    ReplyWatcher watcher(client);
    const std::string url = package->ScriptUrl("ks-setup.php?cmd=") + InstallersQuery(site.Host(), "shop");
    std::string reply;
    ASSERT_EQ(client.GetWithProgress(url, &watcher, reply, false), CURLE_OK);

    const StreamedReply streamed = Parse(reply);
    EXPECT_EQ(streamed.end, "OK") << reply;
    const long size = static_cast<long>(fs::file_size(site.DocRoot() / "builds" / (FittingBuild() + ".tar.gz")));
    ASSERT_GE(streamed.groups.size(), 2u) << reply;
    EXPECT_EQ(streamed.groups.back(), std::make_pair(size, size));
    for (std::size_t i = 1; i < streamed.groups.size(); ++i)
        EXPECT_GE(streamed.groups[i].first, streamed.groups[i - 1].first);
    // The groups reached us while the script was still at work.
    EXPECT_TRUE(std::any_of(watcher.seen.begin(), watcher.seen.end(), [](const std::string& part) {
        const StreamedReply sofar = Parse(part);
        return !sofar.groups.empty() && sofar.end.empty();
    }));

    EXPECT_EQ(LoaderVersion(*package), "2.5");
    EXPECT_EQ(Tree(package->Path(std::string(kWorkFolder) + "/tmp")), std::vector<std::string>{});
    const std::vector<std::string> asked = site.Requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(std::regex_match(asked[0], std::regex("cmd=dl&uname=" + FormValueEncode(PhpCli("PHP_OS")) +
                                                      R"(\+.+&php=)" + PhpCli("PHP_VERSION") + "&ts=" +
                                                      PhpCli("(int) PHP_ZTS") + "&gzip=1&attempt=0")))
        << asked[0];
}

TEST_F(LoaderTransfer, EndsWithTheTextTheInstallerLooksFor) {
    const nlohmann::json oldBuildFirst = {{"unfitting_before_attempt", 1}};
    const std::string none = "Loaders not available";
    const std::string tarError = "TAR ERROR: [^()]+";
    const struct {
        const char* what;
        nlohmann::json behaviour;
        int attempt;
        std::string end;  // the text after the progress groups, as a regular expression
        std::string version;
    } cases[] = {
        {"fitting build", nlohmann::json::object(), 0, "OK", "2.5"},
        {"build for an old PHP", oldBuildFirst, 0, "OK", none},
        {"fitting build on the next attempt", oldBuildFirst, 1, "OK", "2.5"},
        {"corrupt archive", {{"build", "corrupt"}}, 0, tarError, none},
        {"not an archive", {{"replies", {{"dl", "BUSY"}}}}, 0, tarError, none},
        {"member above the package folder", {{"build", "outside-parent"}}, 0, tarError, none},
        {"member through ..", {{"build", "outside-dotdot"}}, 0, tarError, none},
        {"absolute member", {{"build", "outside-absolute"}}, 0, tarError, none},
        {"link member", {{"build", "link"}}, 0, tarError, none},
        {"no build for this server", {{"not_available_attempts", {0}}}, 0, "INSTALLER-FAIL: LOADERS NOT AVAILABLE",
         none},
        {"controller fails", {{"replies", {{"dl", 500}}}}, 0, "INSTALLER-FAIL: [^()]+", none},
    };
    // Writable for the web server all the way up, so that only the script's
    // own checks keep members in the Loader folder.
    fs::permissions(host.Web().DocRoot(), fs::perms::all);
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A package of its own each: the opcode cache may keep a build
        // rewritten within the same second.
        const std::string folder = "shop-" + std::to_string(++number);
        const auto package = Package(folder);
        package->Chmod("", "777");
        site.SetBehaviour(c.behaviour);
        const std::vector<std::string> outside = OutsideTheLoaderFolder(folder);

        const std::string reply = package->Command(InstallersQuery(site.Host(), folder, c.attempt)).body;
        const StreamedReply streamed = Parse(reply);
        EXPECT_TRUE(std::regex_match(streamed.end, std::regex(c.end))) << reply;
        EXPECT_EQ(streamed.end.find("LOADERS NOT AVAILABLE") != std::string::npos,
                  c.end.find("LOADERS NOT AVAILABLE") != std::string::npos);
        EXPECT_EQ(LoaderVersion(*package), c.version);
        if (streamed.end != "OK") {
            EXPECT_EQ(Tree(package->Path("telvane")), std::vector<std::string>{});  // checked before writing
        }
        EXPECT_EQ(OutsideTheLoaderFolder(folder), outside);  // the download file is gone again, too
    }
}

TEST_F(LoaderTransfer, RefusesRequestsThatAreNotForThisPackageOrHost) {
    const auto package = Package("shop");
    const TransferParameters good = InstallersRequest(site.Host(), "shop");
    const auto with = [&](auto change) {
        TransferParameters p = good;
        change(p);
        return p;
    };
    const std::string domains[] = {"",
                                   "evil.example/path",
                                   site.Host() + "/loader-controller.php?x=",
                                   "user@" + site.Host(),
                                   "http://" + site.Host(),
                                   site.Host() + ":99999",
                                   site.Host() + ":80:80",
                                   "-host.example",
                                   site.Host() + " other",
                                   site.Host() + "\n"};
    std::vector<std::pair<std::string, TransferParameters>> cases;
    for (const std::string& domain : domains)
        cases.emplace_back("domain " + domain, with([&](TransferParameters& p) { p.domain = EscapeURLPart(domain); }));
    cases.emplace_back("another package", InstallersRequest(site.Host(), "other"));
    cases.emplace_back("another work folder", with([](TransferParameters& p) { p.workDir = "shop/kvx-work-dir-2"; }));
    cases.emplace_back("work folder without its package",
                       with([](TransferParameters& p) { p.workDir = kWorkFolder; }));
    cases.emplace_back("package above", InstallersRequest(site.Host(), "../shop"));
    cases.emplace_back("attempt not a number", with([](TransferParameters& p) { p.attempt = "1x"; }));
    cases.emplace_back("negative attempt", with([](TransferParameters& p) { p.attempt = "-1"; }));

    const std::vector<std::string> before = Tree(host.Web().DocRoot());
    for (const auto& [what, parameters] : cases) {
        SCOPED_TRACE(what);
        const HttpReply reply = package->Command(TransferQuery(parameters));
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(std::regex_match(reply.body, std::regex("INSTALLER-FAIL: [^()]+"))) << reply.body;
    }
    EXPECT_EQ(site.Requests(), std::vector<std::string>{});
    EXPECT_EQ(Tree(host.Web().DocRoot()), before);
}

TEST_F(LoaderTransfer, EmptiesTheLoaderFolderButKeepsIt) {
    const auto package = Package("shop");
    ASSERT_EQ(Parse(package->Command(InstallersQuery(site.Host(), "shop")).body).end, "OK");
    // What the client route may have uploaded next to it, and a link that
    // must be removed, not followed.
    package->Upload("telvane/uploaded.php", "<?php");
    package->MakeFolder("telvane/sub");
    package->Chmod("telvane/sub", "777");
    package->Upload("telvane/sub/deeper.php", "<?php");
    ASSERT_EQ(package->Error(), "");
    TempDir elsewhere;
    elsewhere.Write("keep.txt", "keep");
    fs::permissions(elsewhere.path(), fs::perms::all);
    fs::create_directory_symlink(elsewhere.path(), package->Path("telvane/elsewhere"));

    EXPECT_EQ(package->Command("empty-loaders-dir").body, "OK");
    EXPECT_TRUE(fs::is_directory(package->Path("telvane")));
    EXPECT_EQ(Tree(package->Path("telvane")), std::vector<std::string>{});
    EXPECT_EQ(Tree(elsewhere.path()), std::vector<std::string>{"keep.txt=keep"});
    EXPECT_EQ(LoaderVersion(*package), "Loaders not available");

    EXPECT_EQ(package->Command("empty-loaders-dir").body, "OK");  // empty already
    fs::remove(package->Path("telvane"));
    EXPECT_EQ(package->Command("empty-loaders-dir").body, "OK");  // missing
    EXPECT_FALSE(fs::exists(package->Path("telvane")));
}

TEST_F(LoaderTransfer, WithoutTheKeyNothingIsFetchedOrDeleted) {
    const auto package = Package("shop");
    package->Upload("telvane/loader-php5.6.php", "<?php");
    ASSERT_EQ(package->Error(), "");
    const std::vector<std::string> before = Tree(host.Web().DocRoot());
    for (const std::string& query : {InstallersQuery(site.Host(), "shop"), std::string("empty-loaders-dir")}) {
        SCOPED_TRACE(query);
        const HttpReply reply = package->Command(query, {});
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(reply.body, "DENIED");
    }
    EXPECT_EQ(site.Requests(), std::vector<std::string>{});
    EXPECT_EQ(Tree(host.Web().DocRoot()), before);
}

// A host that does not let PHP open URLs says so, and the transfer fails
// without asking the download host.
TEST(LoaderTransferWithoutUrlOpening, FailsAtOnce) {
    WebHost host(std::nullopt, UrlOpening::Forbidden);
    VendorSite site;
    ASSERT_TRUE(host.IsRunning()) << host.Logs();
    ASSERT_TRUE(site.IsRunning()) << site.Logs();
    HostedPackage package(host, "shop");
    ASSERT_EQ(package.Error(), "");

    EXPECT_EQ(package.Command("test-url-open").body, "0");
    const std::string reply = package.Command(InstallersQuery(site.Host(), "shop")).body;
    EXPECT_TRUE(std::regex_match(reply, std::regex("INSTALLER-FAIL: [^()]+"))) << reply;
    EXPECT_EQ(site.Requests(), std::vector<std::string>{});
}

}  // namespace
