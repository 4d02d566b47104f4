// The package's own pictures (custom image 1: the side
// picture, 2: the header picture).
#pragma once

#include <wx/bitmap.h>

class archive;

// The picture as a bitmap; an invalid bitmap when the package gives none,
// its use flag is off or its bytes are no PNG.
wxBitmap PackageImage(const archive& catalogue, int index);
