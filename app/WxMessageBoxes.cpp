/*
 * Maps a message style onto wxMessageBox flags. Every box gets an OK button, a warning or error
 * icon when asked for, and centring when the style says so.
 */
#include "app/WxMessageBoxes.h"

#include <wx/msgdlg.h>

namespace {

long IconFlag(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return wxICON_WARNING;
    case MessageIcon::Error:
        return wxICON_ERROR;
    case MessageIcon::None:
        break;
    }
    return 0;
}

}  // namespace

void WxMessageBoxes::Show(const std::string& caption, const std::string& text, MessageStyle style) {
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption),
                 wxOK | IconFlag(style.icon) | (style.centred ? wxCENTRE : 0));
}
