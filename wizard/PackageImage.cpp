/*
 * Decodes one of the package's custom images from its stored PNG bytes into a bitmap, or returns
 * an invalid bitmap when the image is unused, empty or cannot be decoded.
 */
#include "wizard/PackageImage.h"

#include "package/PackageCatalogue.h"

#include <wx/image.h>
#include <wx/mstream.h>

wxBitmap PackageImage(const archive& catalogue, int index) {
    const CustomImage& image = catalogue.Image(index);
    if (!image.use || image.bytes.empty())
        return wxBitmap();
    wxMemoryInputStream bytes(image.bytes.data(), image.bytes.size());
    wxImage picture;
    if (!picture.LoadFile(bytes, wxBITMAP_TYPE_PNG))
        return wxBitmap();
    return wxBitmap(picture);
}
