#include "wizard/GuiPrompt.h"

#include "wizard/MessageBox.h"

#include <wx/window.h>

void GuiPrompt::Ask(const std::string& caption, const std::string& text, Answer answer) {
    // Called on a worker: the box goes up from the window's own queue.
    parent_.CallAfter([this, caption, text, answer = std::move(answer)] { answer(AskYesNo(&parent_, caption, text)); });
}
