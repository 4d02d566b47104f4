// The Loader test script answers "?cmd=version" with a version only when a
// Loader build for the running PHP is in the Loader folder and loads.
#include "tests/server-scripts/ServerScriptsKit.h"

#include <gtest/gtest.h>

namespace {

std::string LoaderBuild(const std::string& body) {
    return "<?php\nfunction telvane_loader_version()\n{\n" + body + "\n}\n";
}

TEST(LoaderTestScript, AnswersWithTheVersionOfTheBuildThatFitsThisPhp) {
    WebHost host;
    ASSERT_TRUE(host.IsRunning()) << host.Logs();
    const std::string fitting = "loader-php" + PhpCli("PHP_MAJOR_VERSION . \".\" . PHP_MINOR_VERSION") + ".php";
    const std::string none = "Loaders not available";
    const struct {
        const char* what;
        std::string file;  // in the Loader folder; empty: none
        std::string contents;
        std::string reply;
    } cases[] = {
        {"no build", "", "", none},
        {"fitting build", fitting, LoaderBuild("return '2.5';"), "2.5"},
        {"build for another PHP", "loader-php7.4.php", LoaderBuild("return '2.5';"), none},
        {"build that does not compile", fitting, "<?php function telvane_loader_version( {", none},
        {"build that fails", fitting, LoaderBuild("throw new Exception('no');"), none},
        {"build without a version", fitting, LoaderBuild("return 'latest';"), none},
        {"build that prints", fitting, LoaderBuild("return '3.0';") + "?>\nnoise\n", "3.0"},
    };
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A package of its own each: the opcode cache may keep a file
        // rewritten within the same second.
        HostedPackage package(host, "loader-" + std::to_string(++folder));
        if (!c.file.empty()) {
            package.MakeFolder("telvane");
            package.Upload("telvane/" + c.file, c.contents);
        }
        ASSERT_EQ(package.Error(), "");
        CCurlClient client;
        std::string reply;
        ASSERT_EQ(client.Get(package.ScriptUrl("ks-loader-test.php?cmd=version"), reply, true), CURLE_OK);
        EXPECT_EQ(client.ResponseCode(), 200);
        EXPECT_EQ(reply, c.reply);
    }
}

}  // namespace
