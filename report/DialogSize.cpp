/*
 * Grows a window to its sizer's fitted size, never shrinking it.
 */
#include "report/DialogSize.h"

void SetSizerGrowingToFit(wxWindow& window, wxSizer* sizer) {
    window.SetSizer(sizer);
    wxSize size = window.GetSize();
    size.IncTo(sizer->ComputeFittingWindowSize(&window));
    window.SetSize(size);
}
