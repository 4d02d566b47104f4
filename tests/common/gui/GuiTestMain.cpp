// main() of the GUI tests: a private X server for the process, then the
// toolkit initialised without a main loop, then the tests. Listing the tests
// (test discovery) needs neither.
#include "tests/common/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }  // the command line belongs to the test framework
};

}  // namespace

#if defined(__SANITIZE_THREAD__)
// The toolkit's own threads are not ours to check (toolkit-races.supp says
// why); a ThreadSanitizer build takes them however the test is run.
extern "C" const char* __tsan_default_options() {
    return "suppressions=" KS_SOURCE_DIR "/tests/app/toolkit-races.supp";
}
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    const VirtualDisplay display;
    if (display.Name().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus on a test display

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the toolkit did not start on %s\n", display.Name().c_str());
        return 1;
    }
    wxInitAllImageHandlers();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
