// setup: the installer program. The launcher at the front of an installation
// file unpacks it into a private folder and starts it as
//   setup INSTALLATION-FILE MAJOR MINOR [UNUSED PRESET-FILE]
// The whole run happens inside the application's initialisation; the toolkit's
// main loop is never entered.
#include "app/SetupWindows.h"
#include "app/Startup.h"
#include "app/WxMessageBoxes.h"

#include <wx/app.h>
#include <wx/image.h>

#include <string>
#include <vector>

namespace {

// The launcher waits on this semaphore for the start-up signal.
constexpr const char* kLauncherSemaphore = "kitsmithy_semaphore";

class SetupApp : public wxApp {
public:
    SetupApp(std::vector<std::string> arguments, int& exitStatus)
        : arguments_(std::move(arguments)), exitStatus_(exitStatus) {}

    bool OnInit() override {
        wxImage::AddHandler(new wxPNGHandler);  // the wizard's pictures are PNG
        WxMessageBoxes messages;
        Startup startup(
            arguments_, messages, [](Installer& installer) { return std::make_unique<SetupWindows>(installer); },
            kLauncherSemaphore);
        exitStatus_ = startup.Run();
        return false;  // the run is over: no main loop
    }

private:
    std::vector<std::string> arguments_;  // as the C library got them, paths byte for byte
    int& exitStatus_;
};

}  // namespace

// Our own main, because the toolkit ends a program whose initialisation
// returned false with a failure status, and the launcher passes the status on.
int main(int argc, char** argv) {
    int exitStatus = 1;  // stays so when the toolkit cannot start (no display)
    wxApp::SetInstance(new SetupApp({argv, argv + argc}, exitStatus));
    wxEntry(argc, argv);
    return exitStatus;
}
