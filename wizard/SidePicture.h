// The side picture of the introduction and completion pages: the package's
// custom image 1 with the package name and version drawn on it (unless the
// picture carries its own title).
#pragma once

#include <wx/bitmap.h>

#include <functional>
#include <string>

class archive;
class wxFont;
class wxStaticBitmap;
class wxWindow;

// The largest even point size from 20 down to 6 at which the name is
// narrower than the picture's text area; 6 when none is.
int NameFontSize(const std::function<int(int pointSize)>& nameWidthAt);

// An invalid bitmap when the package has no usable picture.
wxBitmap SidePicture(const archive& catalogue, const wxFont& pageFont);

// The picture at the left of `page`, at its full size.
wxStaticBitmap* NewSidePictureControl(wxWindow* page, const archive& catalogue);

// The font of the titles beside the picture. Where its face is missing the
// toolkit takes its own font of the family.
wxFont SidePageTitleFont();
