// The side picture of the introduction and completion pages: the package's
// custom image 1 with the package name and version drawn on it (unless the
// picture carries its own title).
#pragma once

#include <wx/bitmap.h>

#include <functional>
#include <string>

class archive;
class wxFont;

// The largest even point size from 20 down to 6 at which the name is
// narrower than the picture's text area; 6 when none is.
int NameFontSize(const std::function<int(int pointSize)>& nameWidthAt);

// An invalid bitmap when the package has no usable picture.
wxBitmap SidePicture(const archive& catalogue, const wxFont& pageFont);
