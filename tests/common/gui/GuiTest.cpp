#include "tests/common/gui/GuiTest.h"

#include "app/Translations.h"
#include "tests/common/TempDir.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <thread>
#include <vector>

namespace gui {
namespace {

// The modal dialog the user can act in: of dialogs shown one from inside
// another's loop, the newest.
wxDialog* ShownModalDialog() {
    for (auto* node = wxTopLevelWindows.GetLast(); node != nullptr; node = node->GetPrevious())
        if (auto* dialog = dynamic_cast<wxDialog*>(node->GetData()); dialog && dialog->IsModal() && dialog->IsShown())
            return dialog;
    return nullptr;
}

// Watches the idle events of modal loops and hands the next queued script
// to the dialog that is up. The script runs as a posted call, outside the
// filter, inside the dialog's loop. A dialog gets one script per modal run:
// one that is still up after its script (waiting for a worker, or under a
// box it opened) leaves the next script to the next dialog.
class ModalScripts : public wxEventFilter {
public:
    ModalScripts() { wxEvtHandler::AddFilter(this); }
    ~ModalScripts() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_IDLE || scripts_.empty() || running_ != nullptr)
            return Event_Skip;
        wxDialog* dialog = ShownModalDialog();
        if (dialog == nullptr || Served(dialog))
            return Event_Skip;
        running_ = dialog;
        wxTheApp->CallAfter([this, dialog, script = std::move(scripts_.front())] {
            served_.emplace_back(dialog);
            running_ = nullptr;
            script(*dialog);
        });
        scripts_.pop_front();
        return Event_Skip;
    }

    void Add(std::function<void(wxDialog&)> script) { scripts_.push_back(std::move(script)); }
    int Pending() const { return static_cast<int>(scripts_.size()); }
    void Clear() { scripts_.clear(); }

private:
    // Whether the dialog had its script in its current modal run. Dialogs
    // whose run ended (or that are gone) are forgotten, so a dialog shown
    // again is served again.
    bool Served(const wxDialog* dialog) {
        std::erase_if(served_, [](const wxWeakRef<wxDialog>& served) { return !served || !served->IsModal(); });
        return std::any_of(served_.begin(), served_.end(),
                           [dialog](const wxWeakRef<wxDialog>& served) { return served.get() == dialog; });
    }

    std::deque<std::function<void(wxDialog&)>> scripts_;
    wxDialog* running_ = nullptr;  // a script is posted for this dialog
    std::vector<wxWeakRef<wxDialog>> served_;
};

ModalScripts& Scripts() {
    static ModalScripts scripts;
    return scripts;
}

wxWindow* Control(const wxWindow& top, int id) {
    wxWindow* control = top.FindWindow(id);
    if (control == nullptr)
        ADD_FAILURE() << "no control with id " << id << " in " << top.GetName();
    return control;
}

}  // namespace

void OnNextModal(std::function<void(wxDialog& dialog)> script) { Scripts().Add(std::move(script)); }

int PendingModalScripts() { return Scripts().Pending(); }

void ForgetModalScripts() { Scripts().Clear(); }

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        // Worker threads post from elsewhere; a short nap keeps this loop
        // from spinning while they work.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void Click(const wxWindow& top, int id) {
    wxWindow* button = Control(top, id);
    if (button == nullptr)
        return;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

void SetChecked(const wxWindow& top, int id, bool checked) {
    auto* box = dynamic_cast<wxCheckBox*>(Control(top, id));
    ASSERT_NE(box, nullptr) << "control " << id << " is no check box";
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(checked ? 1 : 0);
    box->HandleWindowEvent(event);
}

void Choose(const wxWindow& top, int id) {
    auto* option = dynamic_cast<wxRadioButton*>(Control(top, id));
    ASSERT_NE(option, nullptr) << "control " << id << " is no radio button";
    option->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(option);
    event.SetInt(1);
    option->HandleWindowEvent(event);
}

void SelectRow(const wxWindow& top, int id, long row) {
    auto* list = dynamic_cast<wxListCtrl*>(Control(top, id));
    ASSERT_NE(list, nullptr) << "control " << id << " is no list";
    const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected == row)
        return;
    // The control sends the (de)selection events itself.
    if (selected >= 0)
        list->SetItemState(selected, 0, wxLIST_STATE_SELECTED);
    if (row >= 0)
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void SetText(const wxWindow& top, int id, const std::string& text) {
    auto* field = dynamic_cast<wxTextCtrl*>(Control(top, id));
    ASSERT_NE(field, nullptr) << "control " << id << " is no text field";
    field->SetValue(wxString::FromUTF8(text));
}

std::string TextOf(const wxWindow& top, int id) {
    const wxWindow* control = Control(top, id);
    if (control == nullptr)
        return {};
    if (auto* field = dynamic_cast<const wxTextCtrl*>(control))
        return field->GetValue().utf8_string();
    return control->GetLabel().utf8_string();
}

std::string AllTexts(const wxWindow& top) {
    std::string texts;
    for (const wxWindow* child : top.GetChildren()) {
        if (dynamic_cast<const wxStaticText*>(child))
            texts += child->GetLabel().utf8_string() + "\n";
        texts += AllTexts(*child);
    }
    return texts;
}

std::string MessageOf(const wxDialog& box) {
    const auto* message = dynamic_cast<const wxMessageDialogBase*>(&box);
    if (message == nullptr) {
        ADD_FAILURE() << "no message box: " << box.GetTitle();
        return {};
    }
    return message->GetMessage().utf8_string();
}

void Screenshot(wxWindow& window, const std::string& name) {
    namespace fs = std::filesystem;
    const char* chosen = std::getenv("KS_SCREENSHOT_DIR");
    const fs::path folder = chosen && *chosen ? fs::path(chosen) : fs::path(KS_BINARY_DIR) / "test-artefacts/screenshots";
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".png");

    wxWindow* top = wxGetTopLevelParent(&window);
    top->Raise();
    top->Update();
    // Shown is not yet drawn: the toolkit paints on its frame clock.
    WaitUntil([top] { return top->IsShownOnScreen(); }, 10s);
    const auto settle = std::chrono::steady_clock::now() + 300ms;
    WaitUntil([&] { return std::chrono::steady_clock::now() > settle; });

    const wxRect area = window.GetScreenRect();
    const std::string command = "import -window root -crop " + std::to_string(area.width) + "x" +
                                std::to_string(area.height) + "+" + std::to_string(area.x) + "+" +
                                std::to_string(area.y) + " +repage '" + file.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(fs::exists(file) && fs::file_size(file) > 0) << file;
}

}  // namespace gui

namespace gui {

void InEachInterfaceLanguage(const std::function<void(const std::string& suffix)>& body) {
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        std::unique_ptr<InterfaceLanguage> speaks;
        if (language != "en")
            speaks = std::make_unique<InterfaceLanguage>(language);
        body(language == "en" ? "" : "-" + language);
    }
}

InterfaceLanguage::InterfaceLanguage(const std::string& language) : programFolder_(std::make_unique<TempDir>()) {
    namespace fs = std::filesystem;
    const fs::path catalogue = programFolder_->path() / "locale" / language / "LC_MESSAGES/driver.mo";
    fs::create_directories(catalogue.parent_path());
    const std::string source = std::string(KS_SOURCE_DIR) + "/samples/shop/po/" + language + ".po";
    const std::string command = "msgfmt -o '" + catalogue.string() + "' '" + source + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // The system's language comes first; none of these may name another.
    const ScopedEnv all{"LC_ALL", nullptr};
    const ScopedEnv messages{"LC_MESSAGES", nullptr};
    const ScopedEnv lang{"LANG", (language + ".UTF-8").c_str()};
    translations_ = std::make_unique<Translations>(programFolder_->path().string() + "/", language);
}

InterfaceLanguage::~InterfaceLanguage() = default;

}  // namespace gui
