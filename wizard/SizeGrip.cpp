/*
 * A small square grip that resizes its top-level window by dragging. Pressing records the
 * pointer's screen position and the window's size and captures the mouse. Each motion while
 * captured applies the pointer's offset to that starting size, and release ends the capture. The
 * grip is always 12 DIP square, whatever size is passed.
 */
#include "wizard/SizeGrip.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

namespace {

constexpr int kSide = 12;

}  // namespace

CSizeGrip::CSizeGrip(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize&, long style,
                     const wxString& name)
    : wxWindow(parent, id, position, parent->FromDIP(wxSize(kSide, kSide)), style | wxBORDER_NONE, name) {
    SetMinSize(GetSize());
    SetCursor(wxCursor(wxCURSOR_SIZENWSE));
    Bind(wxEVT_PAINT, &CSizeGrip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSizeGrip::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CSizeGrip::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CSizeGrip::OnLeftUp, this);
    // An empty handler is enough here: once capture is lost, HasCapture is false and motion is
    // ignored.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

void CSizeGrip::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    // Three short diagonals towards the corner, as grips are drawn.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    const wxSize size = GetClientSize();
    // On a 12-pixel grip the lines start at offsets 3, 7 and 11, each running from the right edge
    // to the bottom edge.
    for (int offset = 3; offset < size.x; offset += 4)
        dc.DrawLine(size.x - 1, offset, offset, size.y - 1);
}

void CSizeGrip::OnLeftDown(wxMouseEvent& event) {
    dragStart_ = ClientToScreen(event.GetPosition());
    startSize_ = wxGetTopLevelParent(this)->GetSize();
    CaptureMouse();
}

void CSizeGrip::OnMotion(wxMouseEvent& event) {
    if (!HasCapture())
        return;
    wxWindow* dialog = wxGetTopLevelParent(this);
    // Screen coordinates are used because the grip moves along with the window it resizes.
    const wxPoint moved = ClientToScreen(event.GetPosition()) - dragStart_;
    wxSize size(startSize_.x + moved.x, startSize_.y + moved.y);
    // Neither dimension can drop below the window's minimum size.
    size.IncTo(dialog->GetMinSize());
    dialog->SetSize(size);
}

void CSizeGrip::OnLeftUp(wxMouseEvent&) {
    if (HasCapture())
        ReleaseMouse();
}
