// Whether the application can run on the server the probe described: which
// Loaders pass at once, and which fact about the server refuses run-time
// loading first.
#include "server/LoaderRequirements.h"
#include "tests/engine/LocalInstallKit.h"

#include <functional>

namespace {

using namespace kit;

// Checks CheckLoaderRequirements against server descriptions built from Loadable(): which states
// pass without a message, which single message names the first obstacle, and where the Loader
// installation callback decides the result. The fixture starts a local installation with the web
// server in use and encoded files, and each case resets the server facts and catalogue flags
// before applying its own change, so no case leaks into the next.
class LoaderRequirementsTest : public LocalInstallTest {
protected:
    void SetUp() override {
        LocalInstallTest::SetUp();
        Start(target);
        installer->SetUseWebServer(true);
        catalogue.hasEncodedFiles = true;
    }
};

// A server on which run-time loading works.
ServerCaps Loadable() {
    // Every field not set here keeps the ServerCaps default, so each case starts from a server
    // where dl, an existing extension folder and its path are all present.
    ServerCaps caps;
    caps.extensionDirExists = true;
    caps.dlAvailable = true;
    caps.extensionDir = "/usr/lib/php/ext";
    return caps;
}

TEST_F(LoaderRequirementsTest, TheFirstObstacleInOrderIsTheOneShown) {
    // When a case sets two facts, the one expected in the message comes earlier in the check:
    // thread support without CGI before safe mode, dl before a debug build, dbg before Source
    // Guardian; Loader 2.4 or 3.0 passes but 2.3 lets the assessment continue to safe mode.
    const struct {
        const char* what;
        std::function<void(ServerCaps&, archive&)> change;
        std::string says;  // empty: passes without a message
    } cases[] = {
        {"no encoded files", [](ServerCaps&, archive& c) { c.hasEncodedFiles = false; }, ""},
        {"Loader 2.4 present", [](ServerCaps& s, archive&) { s.loadersPresent = true, s.loaderMajor = 2, s.loaderMinor = 4; }, ""},
        {"Loader 3.0 present", [](ServerCaps& s, archive&) { s.loadersPresent = true, s.loaderMajor = 3; }, ""},
        {"any Loader for an all-binary package",
         [](ServerCaps& s, archive& c) { s.loadersPresent = true, s.loaderMajor = 1, c.allBinary = true; }, ""},
        {"Loader 2.3 must be replaced: the assessment goes on",
         [](ServerCaps& s, archive&) { s.loadersPresent = true, s.loaderMajor = 2, s.loaderMinor = 3, s.safeMode = true; },
         "PHP safe mode is enabled"},
        {"extension folder missing", [](ServerCaps& s, archive&) { s.extensionDirExists = false; },
         "The directory set for the extension_dir entry"},
        {"threads without CGI before safe mode", [](ServerCaps& s, archive&) { s.threadSafe = true, s.safeMode = true; },
         "Your web server appears to have threading support."},
        {"threads with CGI pass that check", [](ServerCaps& s, archive&) { s.threadSafe = s.cgi = true, s.debugBuild = true; },
         "Your PHP installation appears to be built with debugging support."},
        {"no dl before a debug build", [](ServerCaps& s, archive&) { s.dlAvailable = false, s.debugBuild = true; },
         "The function 'dl' is disabled"},
        {"dbg before Source Guardian", [](ServerCaps& s, archive&) { s.dbgInstalled = s.sourceGuardianInstalled = true; },
         "The 'dbg' debugger is installed"},
        {"Source Guardian", [](ServerCaps& s, archive&) { s.sourceGuardianInstalled = true; },
         "Source Guardian is installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServerCaps caps = Loadable();
        catalogue.hasEncodedFiles = true;
        catalogue.allBinary = false;
        // The lambdas chain their assignments with the comma operator; s.threadSafe = s.cgi = true
        // sets both.
        c.change(caps, catalogue);
        installer->serverCaps = caps;
        sink.Clear();
        bool installed = false;
        // The callback records whether it ran; none of these cases may reach the Loader
        // installation.
        const bool passed = CheckLoaderRequirements(*installer, [&] { return installed = true; });
        EXPECT_FALSE(installed);
        EXPECT_EQ(passed, c.says.empty());
        if (c.says.empty()) {
            EXPECT_TRUE(sink.messages.empty());
            continue;
        }
        ASSERT_EQ(sink.messages.size(), 1u);
        // Every refusal is a single message of kind 5 without retry, after step 5 alone.
        EXPECT_EQ(sink.messages[0].kind, 5);
        EXPECT_FALSE(sink.messages[0].offerRetry);
        EXPECT_TRUE(sink.messages[0].text.starts_with(
            "This application requires installation of the Telvane Loaders\nin order to be run.\n\n" + c.says))
            << sink.messages[0].text;
        EXPECT_EQ(sink.steps, std::vector<int>{5});
    }
}

TEST_F(LoaderRequirementsTest, WhereRunTimeLoadingCanWorkTheLoaderInstallationDecides) {
    installer->serverCaps = Loadable();
    for (const bool installed : {true, false}) {
        sink.Clear();
        // On a server where run-time loading can work, the callback's answer becomes the result in
        // both cases, with no message.
        EXPECT_EQ(CheckLoaderRequirements(*installer, [&] { return installed; }), installed);
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(sink.steps, std::vector<int>{5});
    }
}

TEST_F(LoaderRequirementsTest, WithoutTheWebServerNothingIsAsked) {
    installer->SetUseWebServer(false);
    installer->serverCaps = ServerCaps{};
    // Passes even though the callback would answer false and the capabilities are all defaults, so
    // without the web server neither is consulted.
    EXPECT_TRUE(CheckLoaderRequirements(*installer, [] { return false; }));
    EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
