// Message boxes of the wizard's windows. They are the toolkit's own generic
// boxes, which run a modal loop of the toolkit like any dialog, so tests can
// answer them.
#pragma once

#include <string>

class wxWindow;

// Yes/No question; true for Yes.
bool AskYesNo(wxWindow* parent, const std::string& caption, const std::string& text);
void ShowWarning(wxWindow* parent, const std::string& caption, const std::string& text);
void ShowInformation(wxWindow* parent, const std::string& caption, const std::string& text);
