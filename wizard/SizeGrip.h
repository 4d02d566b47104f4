// The size grip in the bottom-right corner of a resizable dialog: dragging it
// resizes the dialog, never below its least size. Always 12 by 12 pixels,
// with the diagonal resize cursor; the size given to it is ignored.
#pragma once

#include <wx/window.h>

class CSizeGrip : public wxWindow {
public:
    CSizeGrip(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
              const wxSize& ignoredSize = wxDefaultSize, long style = 0, const wxString& name = "sizegrip");

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxPoint dragStart_;   // on the screen
    wxSize startSize_;    // of the dialog
};
