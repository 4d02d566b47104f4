// Answers the questions a worker asks itself (the "Settings changed"
// questions) with a Yes/No box on the GUI thread; the worker waits for the
// answer meanwhile.
#pragma once

#include "engine/Prompt.h"

class wxWindow;

class GuiPrompt : public Prompt {
public:
    // Boxes are shown over `parent`.
    explicit GuiPrompt(wxWindow& parent) : parent_(parent) {}

    void Ask(const std::string& caption, const std::string& text, Answer answer) override;

private:
    wxWindow& parent_;
};
