// Scripts for the installer's message boxes in GUI tests: record what the
// next box says and press one of its buttons.
#pragma once

#include "tests/common/gui/GuiTest.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <functional>
#include <string>
#include <vector>

struct AskedBox {
    std::string caption;
    std::string text;
};

// The next modal dialog must be a message box: it is recorded into `asked`,
// `before` runs (the user does something while the box is up), then `button`
// (wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL) is pressed.
inline void AnswerNextBox(std::vector<AskedBox>& asked, int button, std::function<void()> before = {}) {
    gui::OnNextModal([&asked, button, before = std::move(before)](wxDialog& dialog) {
        const auto* box = dynamic_cast<const wxMessageDialogBase*>(&dialog);
        if (box == nullptr) {
            ADD_FAILURE() << "expected a message box, got \"" << dialog.GetTitle() << "\"";
            dialog.EndModal(wxID_CANCEL);
            return;
        }
        asked.push_back({box->GetCaption().utf8_string(), box->GetMessage().utf8_string()});
        if (before)
            before();
        gui::Click(dialog, button);
    });
}

inline bool operator==(const AskedBox& a, const AskedBox& b) { return a.caption == b.caption && a.text == b.text; }

inline void PrintTo(const AskedBox& box, std::ostream* out) { *out << "[" << box.caption << "] " << box.text; }
