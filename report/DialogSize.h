// The report dialogs are designed for a fixed size, but a long message or a
// translation must never be cut: they take the size they were created with,
// or more where their contents need it.
#pragma once

#include <wx/sizer.h>
#include <wx/window.h>

// Lays out `window` by `sizer` (which it takes), grown beyond its present
// size where the contents need more room.
void SetSizerGrowingToFit(wxWindow& window, wxSizer* sizer);
