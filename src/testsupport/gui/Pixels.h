// Reading a window test's pictures: how many pixels two pictures of one size differ in, and
// where the pixels lie that are not the background.
#pragma once

#include <wx/image.h>

#include <algorithm>
#include <cstdlib>

namespace bvxtest {

// The pixels whose colours differ by more than tolerance (summed over red, green and blue);
// -1 when the pictures cannot be compared.
inline long differingPixels(const wxImage& a, const wxImage& b, int tolerance = 24)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return -1;
    long n = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (long i = 0, end = long(a.GetWidth()) * a.GetHeight(); i < end; ++i, p += 3, q += 3)
        n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > tolerance;
    return n;
}

// The pixels of a picture that differ from a background picture of the same size: how many,
// their bounding box and their centre; those inside `ignore` (the view's axes) left out.
struct Coverage
{
    long pixels = 0;
    wxRect box;
    double cx = 0, cy = 0;
};

inline Coverage coverage(const wxImage& picture, const wxImage& background, const wxRect& ignore = wxRect(),
                         int tolerance = 24)
{
    Coverage c;
    if (!picture.IsOk() || !background.IsOk() || picture.GetSize() != background.GetSize())
        return c;
    int left = picture.GetWidth(), top = picture.GetHeight(), right = -1, bottom = -1;
    double sx = 0, sy = 0;
    const unsigned char* p = picture.GetData();
    const unsigned char* q = background.GetData();
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x, p += 3, q += 3)
            if (!ignore.Contains(x, y) && std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > tolerance) {
                ++c.pixels;
                sx += x;
                sy += y;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (c.pixels) {
        c.box = wxRect(wxPoint(left, top), wxPoint(right, bottom));
        c.cx = sx / double(c.pixels);
        c.cy = sy / double(c.pixels);
    }
    return c;
}

// The background of a view's picture: each row in the colour of its last pixel (the view's
// background is a vertical gradient, and a fitted model leaves the right border free).
inline wxImage backgroundOf(const wxImage& picture)
{
    wxImage background(picture.GetSize());
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const int x = picture.GetWidth() - 1;
        for (int i = 0; i < picture.GetWidth(); ++i)
            background.SetRGB(i, y, picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
    }
    return background;
}

} // namespace bvxtest
