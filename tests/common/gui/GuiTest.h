// Helpers for tests that drive real windows inside the test process. The
// process runs its own private X server and a toolkit application without a
// main loop (GuiTestMain.cpp); tests show windows, act on their controls with
// the same events a user's click sends, and wait for conditions, never for a
// fixed time.
#pragma once

#include <wx/dialog.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace gui {

using namespace std::chrono_literals;

// Runs `script` on the next modal dialog, from inside that dialog's own event
// loop, once the dialog is up and the loop is idle. Scripts run in the order
// they were queued, one per modal dialog; a script usually ends the dialog
// (Click on one of its buttons).
void OnNextModal(std::function<void(wxDialog& dialog)> script);
// Scripts queued and not yet run (a test checks it is zero at its end).
int PendingModalScripts();
// Drops scripts left by a failed test.
void ForgetModalScripts();

// Lets the toolkit handle its events until `done` holds; false when `limit`
// passed first.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s);

// The child window of `top` with this id, of this type, or null.
template <class Control>
Control* Find(const wxWindow& top, int id) {
    return dynamic_cast<Control*>(top.FindWindow(id));
}

// What a user's click sends: a button click (wxEVT_BUTTON) from the control
// with this id. A missing control fails the test.
void Click(const wxWindow& top, int id);
// Ticks or clears a check box and sends its event.
void SetChecked(const wxWindow& top, int id, bool checked);
// Selects a radio button and sends its event.
void Choose(const wxWindow& top, int id);
// Selects a row of a list control (-1: none) as a click would, with its events.
void SelectRow(const wxWindow& top, int id, long row);
// Replaces a text field's contents; the field sends its own text event.
void SetText(const wxWindow& top, int id, const std::string& text);
// A control's label or text, UTF-8.
std::string TextOf(const wxWindow& top, int id);

// Every static text inside `top`, one per line, in creation order: what a
// message box or a page says.
std::string AllTexts(const wxWindow& top);

// The message of a message box.
std::string MessageOf(const wxDialog& box);

// Saves a PNG of the window as it is on the screen: <folder>/<name>.png,
// where the folder is $KS_SCREENSHOT_DIR or test-artefacts/screenshots under
// the build folder.
void Screenshot(wxWindow& window, const std::string& name);

}  // namespace gui

class TempDir;
class Translations;

namespace gui {

// While it lives, windows speak `language` ("de") from the sample package's
// catalogue, as setup does when the system asks for that language.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(const std::string& language);
    ~InterfaceLanguage();
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

private:
    std::unique_ptr<TempDir> programFolder_;
    std::unique_ptr<Translations> translations_;
};

// Runs `body` in English and then in German, handing it the ending of that
// language's screenshot names: "" or "-de".
void InEachInterfaceLanguage(const std::function<void(const std::string& suffix)>& body);

}  // namespace gui
