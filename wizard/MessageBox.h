// The message boxes of the installer's windows. They are the toolkit's
// generic box, which runs its own modal loop like any dialog (the native one
// cannot be driven by tests), with its buttons labelled in the interface
// language.
#pragma once

#include <string>

class wxWindow;

// Shows `text` with `style` (wxOK or wxYES_NO, maybe wxCANCEL, and an icon)
// and returns the id of the button pressed: wxID_OK, wxID_YES, wxID_NO or
// wxID_CANCEL.
int ShowMessageBox(wxWindow* parent, const std::string& text, const std::string& caption, long style);

// The common boxes, titled `caption`: a Yes/No question (true for Yes), a
// warning and an information, each with OK.
bool AskYesNo(wxWindow* parent, const std::string& caption, const std::string& text);
void ShowWarning(wxWindow* parent, const std::string& caption, const std::string& text);
void ShowInformation(wxWindow* parent, const std::string& caption, const std::string& text);
