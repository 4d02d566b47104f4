/*
 * Tests the name rule of platform::IsPluginLibrary and the loading done by
 * platform::LoadLibraryForever. A marker plug-in appends a line to the file that KS_MARKER_FILE
 * names, so the test can count how often the library's load-time code ran. The failure cases use a
 * file that is not a library and a path that does not exist.
 */
#include "platform/Library.h"
#include "tests/common/TempDir.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

struct PluginNameCase {
    const char* path;
    bool isPlugin;
};

// The rule ignores case, so ".DLL" and "LIB.SO" count. ".dll" may appear anywhere, even in a
// folder name, but ".so" must end the path, so "lib.so.1", "x.so/readme" and "archive.sox" do not
// count.
TEST(IsPluginLibraryTest, LowerCasedPathContainsDllOrEndsInSo) {
    const PluginNameCase cases[] = {
        {"Plugins/x/a.DLL", true},
        {"x.dll.txt", true},                   // ".dll" anywhere counts
        {"/tmp/old.dll.d/readme.txt", true},  // the folder is part of the path
        {"b.txt", false},
        {"lib.so", true},
        {"LIB.SO", true},
        {"lib.so.1", false},  // versioned names are the system's, not a package's plug-ins
        {"/plugins/x.so/readme", false},
        {"archive.sox", false},
        {"", false},
    };
    for (const PluginNameCase& c : cases)
        EXPECT_EQ(platform::IsPluginLibrary(c.path), c.isPlugin) << c.path;
}

TEST(LoadLibraryForeverTest, LoadsOnceAndStaysLoaded) {
    TempDir dir;
    const std::string marker = dir / "marker";
    ScopedEnv markerFile("KS_MARKER_FILE", marker.c_str());
    std::string error;
    ASSERT_TRUE(platform::LoadLibraryForever(KS_MARKER_PLUGIN, error)) << error;
    ASSERT_TRUE(platform::LoadLibraryForever(KS_MARKER_PLUGIN, error)) << error;
    // A single line after two successful calls means the second call did not run the plug-in's
    // load-time code again.
    EXPECT_EQ(ReadFile(marker), "loaded\n");
}

TEST(LoadLibraryForeverTest, FailsWithTheLoadersReason) {
    TempDir dir;
    const std::string notALibrary = dir.Write("readme.dll", "plain text");
    for (const std::string& path : {notALibrary, dir / "absent.so"}) {
        std::string error;
        EXPECT_FALSE(platform::LoadLibraryForever(path, error)) << path;
        // The reason must quote the path both for a file that exists but is not a library and for
        // one that is absent.
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

}  // namespace
