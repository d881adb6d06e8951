// The picture of a document for one printed page, without any window: where the picture goes
// on the page (the largest rectangle of the picture's shape that fits the page, centred) and
// the picture itself, rendered off-screen at the page's resolution in its paper form: a white
// background and black polylines, drawn by the canvas plug-in's print canvas. The document's
// own view is left exactly as it was.
#pragma once

#include <memory>
#include <vector>

namespace bvx { class IDocument; }

namespace bvxapp {

struct PageRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The largest rectangle of imageWidth : imageHeight that fits a page of pageWidth by
// pageHeight, centred on it. Empty when either size is empty.
PageRect fitToPage(unsigned int imageWidth, unsigned int imageHeight, int pageWidth, int pageHeight);

// An RGB picture, top row first, 3 bytes a pixel.
struct RgbImage
{
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> rgb;
    bool empty() const { return rgb.empty(); }
};

// The picture in pixels read back from OpenGL: height rows, bottom row first, each
// (width + 4) / 4 * 4 pixels of R, G, B, A bytes, of which the pixels past the width are padding.
RgbImage fromReadBack(const unsigned char* rgba, unsigned int width, unsigned int height);

class PagePicture
{
public:
    // Pictures are never rendered larger than this on either side (framebuffer limits).
    static constexpr unsigned int kMaxSide = 4096;

    explicit PagePicture(std::shared_ptr<bvx::IDocument> document);

    // Whether the document shows a model that can be pictured.
    bool canPrint() const;
    // Where the picture goes on a page of the given size in device pixels (the shape of the
    // document's view).
    PageRect place(int pageWidth, int pageHeight) const;
    // The picture of the document's current view for that place: its size is the place's,
    // scaled down to kMaxSide on the longer side. Empty when it cannot be drawn (no
    // framebuffer of that size, no print canvas): the page is then abandoned.
    RgbImage render(const PageRect& place) const;

private:
    std::shared_ptr<bvx::IDocument> m_document;
};

} // namespace bvxapp
