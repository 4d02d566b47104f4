// The setup script's replies on a real Apache with mod_php, for a package
// that the FTP user put there under another uid than the web server's.
#include "tests/common/FileTree.h"
#include "tests/server-scripts/ServerScriptsKit.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>

namespace fs = std::filesystem;

namespace {

class SetupScriptCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.IsRunning()) << host.Logs();
        ASSERT_EQ(package.Error(), "");
    }

    WebHost host;
    HostedPackage package{host, "shop"};
};

struct ReplyCase {
    const char* command;
    const char* form;                  // the whole reply, as a regular expression
    std::optional<std::string> value;  // the exact reply, where the truth is known here
};

TEST_F(SetupScriptCommands, EveryReplyHasItsFormAndTellsTheTruth) {
    const ReplyCase cases[] = {
        {"uname", R"(\S+( \S+)+)", PhpCli("php_uname()")},
        // The daemon's umask 022: 644 for the uploaded script, 755 for modetestdir.
        {"testmode", R"(\d+:\d+)", "420:493"},
        {"uname-m", R"(\S+)", PhpCli("php_uname(\"m\")")},
        {"extensions-dir", R"(/.+)", (fs::canonical(package.Path()) / "telvane").string()},
        {"can-write", "[01]", "0"},
        {"can-append", "[01]", "0"},
        {"get-bad-extensions", "[a-z ]*", ""},
        {"server-software", ".*Apache.*", std::nullopt},
        {"loaders-loaded", "[01]", "0"},
        {"thread-safe", "[01]", PhpCli("(int) PHP_ZTS")},
        {"cgi", "[01]", "0"},
        {"debug", "[01]", PhpCli("(int) PHP_DEBUG")},
        {"test-dl", "[01]", "1"},
        {"safe-mode", "[01]", "0"},
        {"extension-dir-exists", "[01]", "1"},
        {"test-url-open", "[01]", "1"},  // Debian's default allow_url_fopen
        {"test-gzip", "[01]", "1"},
        {"test-unzip", ".*UNZIP SUPPORTED.*", std::nullopt},
        {"php-version", R"(\d+\.\d+\.\d+.*)", PhpCli("PHP_VERSION")},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.command);
        const HttpReply reply = package.Command(c.command);
        ASSERT_EQ(reply.result, CURLE_OK);
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(std::regex_match(reply.body, std::regex(c.form))) << "[" << reply.body << "]";
        if (c.value) {
            EXPECT_EQ(reply.body, *c.value);
        }
    }
}

// The web server may write into the work folder only once it is 777, and
// append to a file of the FTP user only once that is 666; the probes leave
// nothing behind.
TEST_F(SetupScriptCommands, WriteAndAppendFollowThePermissionsTheFtpUserSets) {
    const struct {
        const char* workFolderMode;
        const char* utilityFileMode;
        const char* canWrite;
        const char* canAppend;
    } cases[] = {
        {"755", "644", "0", "0"},
        {"777", "644", "1", "0"},
        {"755", "666", "0", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.workFolderMode) + " " + c.utilityFileMode);
        package.Chmod(kWorkFolder, c.workFolderMode);
        package.Chmod(std::string(kWorkFolder) + "/ks-ping.php", c.utilityFileMode);
        ASSERT_EQ(package.Error(), "");
        const std::vector<std::string> before = Tree(package.Path());
        EXPECT_EQ(package.Command("can-write").body, c.canWrite);
        EXPECT_EQ(package.Command("can-append").body, c.canAppend);
        EXPECT_EQ(Tree(package.Path()), before);
    }
}

TEST_F(SetupScriptCommands, OnlyTheKeyOpensTheSetupScriptButPingAndVersionNeedNone) {
    HostedPackage keyless(host, "keyless", false);
    ASSERT_EQ(keyless.Error(), "");
    const std::string rightKey = std::string("X-Setup-Key: ") + kSetupKey;
    const struct {
        const char* what;
        const HostedPackage& package;
        std::vector<std::string> headers;
        long status;
        std::string body;
    } cases[] = {
        {"the key", package, {rightKey}, 200, PhpCli("PHP_VERSION")},
        {"no key", package, {}, 403, "DENIED"},
        {"another key", package, {"X-Setup-Key: 5f0c3a9e1b7d42c8a6e0f19b3d5c7a22"}, 403, "DENIED"},
        {"the key and more", package, {rightKey + "0"}, 403, "DENIED"},
        {"an empty key", package, {"X-Setup-Key;"}, 403, "DENIED"},
        {"the key, but no key file", keyless, {rightKey}, 403, "DENIED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpReply reply = c.package.Command("php-version", c.headers);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
    }
    // A key file that holds no key must not let an empty key through.
    keyless.Upload(std::string(kWorkFolder) + "/setup-key.php", "<?php return '';\n");
    ASSERT_EQ(keyless.Error(), "");
    EXPECT_EQ(keyless.Command("php-version", {"X-Setup-Key;"}).body, "DENIED");
    // Refused before the command is even looked at.
    EXPECT_EQ(keyless.Command("no-such-command", {}).body, "DENIED");

    CCurlClient client;
    std::string reply;
    ASSERT_EQ(client.Get(keyless.ScriptUrl("ks-ping.php?cmd=ping"), reply, true), CURLE_OK);
    EXPECT_EQ(reply, "pong");
    ASSERT_EQ(client.Get(keyless.ScriptUrl("ks-loader-test.php?cmd=version"), reply, true), CURLE_OK);
    EXPECT_EQ(client.ResponseCode(), 200);
    EXPECT_EQ(reply, "Loaders not available");
    ASSERT_EQ(client.Get(keyless.ScriptUrl("ks-util.php"), reply, true), CURLE_OK);
    EXPECT_EQ(reply, "");
}

// Behind a login the scripts answer only requests that carry it in the URL,
// as the installer sends it once the web server asked.
TEST(SetupScriptsBehindALogin, AnswerOnlyWithTheLogin) {
    const std::string user = "web user", password = "p@ss:w/rd";
    WebHost host(BasicAuthFolder{"shop", user, password});
    ASSERT_TRUE(host.IsRunning()) << host.Logs();
    HostedPackage package(host, "shop");
    ASSERT_EQ(package.Error(), "");
    const std::string address = host.Web().Address();
    const struct {
        const char* what;
        std::string userInfo;
        long status;
    } cases[] = {
        {"no login", "", 401},
        {"another password", EscapeURLPart(user) + ":" + EscapeURLPart("secret") + "@", 401},
        {"the login", EscapeURLPart(user) + ":" + EscapeURLPart(password) + "@", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = package.ScriptUrl("ks-ping.php?cmd=ping").substr(("http://" + address).size());
        CCurlClient client;
        std::string reply;
        ASSERT_EQ(client.Get("http://" + c.userInfo + address + script, reply, true), CURLE_OK);
        EXPECT_EQ(client.ResponseCode(), c.status);
        EXPECT_EQ(reply == "pong", c.status == 200) << reply;
    }
}

}  // namespace
