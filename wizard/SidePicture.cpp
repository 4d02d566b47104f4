/*
 * Builds the side picture: it loads custom image 1 and, unless the package marks the picture as
 * titled, draws the package name and version centred near the top. NameFontSize finds the name's
 * size through a callback that measures the name at a given size, so the search itself needs no
 * drawing context.
 */
#include "wizard/SidePicture.h"

#include "package/PackageCatalogue.h"
#include "wizard/PackageImage.h"

#include <wx/dcmemory.h>
#include <wx/statbmp.h>

namespace {

constexpr int kPictureWidth = 164;
constexpr int kPictureHeight = 314;
constexpr int kTextAreaWidth = 152;
constexpr int kSidePicture = 1;

}  // namespace

int NameFontSize(const std::function<int(int pointSize)>& nameWidthAt) {
    // For example, widths of 180 at 20, 160 at 18 and 140 at 16 give 16. A width of exactly 152
    // does not fit, because the test is strict.
    for (int size = 20; size >= 6; size -= 2)
        if (nameWidthAt(size) < kTextAreaWidth)
            return size;
    return 6;
}

wxBitmap SidePicture(const archive& catalogue, const wxFont& pageFont) {
    wxBitmap picture = PackageImage(catalogue, kSidePicture);
    if (!picture.IsOk() || catalogue.imageHasTitle)
        return picture;
    // The text is drawn straight into the loaded bitmap, which is then returned.
    wxMemoryDC dc(picture);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString name = wxString::FromUTF8(catalogue.packageName);
    wxFont font = pageFont;
    // The callback leaves the font at the last size it tried, so the font is set again below at
    // the chosen size.
    font.SetPointSize(NameFontSize([&](int size) {
        font.SetPointSize(size);
        dc.SetFont(font);
        return dc.GetTextExtent(name).GetWidth();
    }));
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    // The name is centred across the full 164-pixel width at y 20.
    dc.DrawText(name, (kPictureWidth - dc.GetTextExtent(name).GetWidth()) / 2, 20);

    const wxString version = wxString::FromUTF8(catalogue.productVersion);
    font.SetPointSize(15);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(font);
    dc.SetTextForeground(wxColour(160, 160, 160));
    dc.DrawText(version, (kPictureWidth - dc.GetTextExtent(version).GetWidth()) / 2, 60);
    // Deselecting the bitmap completes the drawing before the bitmap is returned.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

wxStaticBitmap* NewSidePictureControl(wxWindow* page, const archive& catalogue) {
    return new wxStaticBitmap(page, wxID_STATIC, SidePicture(catalogue, page->GetFont()), wxDefaultPosition,
                              wxSize(kPictureWidth, kPictureHeight));
}

wxFont SidePageTitleFont() {
    return wxFont(wxFontInfo(14).Family(wxFONTFAMILY_SWISS).FaceName("Microsoft Sans Serif"));
}
