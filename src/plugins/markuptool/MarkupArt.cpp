/*
 * Paints the markup tool's toolbar icons and its two note cursors with wxWidgets drawing calls.
 * Both start from a 24-bit bitmap cleared to one key colour, which marks the parts that are not
 * picture. For the strip, drawIcon fills one square cell after another; for a cursor, the key
 * colour becomes the image's mask and the result is wrapped in a handle whose hot spot is the
 * centre of the drawn cross.
 */
#include "MarkupArt.h"

#include "plugins/guicommon/GuiResources.h"
#include "rendermodel/Cursor.h"

#include <wx/dcmemory.h>
#include <wx/image.h>


namespace bvxmarkup {

namespace {

const wxColour kInk(40, 60, 120);
const wxColour kPaper(255, 236, 140);
// The background key: a cursor pixel left in exactly this colour turns transparent, so no ink or
// paper colour may equal it.
const wxColour kKey(255, 0, 255);

// A filled arrow head of three corners.
void arrowHead(wxDC& dc, const wxPoint& tip, const wxPoint& a, const wxPoint& b)
{
    dc.SetBrush(wxBrush(kInk));
    wxPoint head[3] = {tip, a, b};
    dc.DrawPolygon(3, head);
}

// One icon drawn in a unit square of side s at offset ox.
void drawIcon(wxDC& dc, int index, int ox, int s)
{
    // Maps the unit square to pixels, rounding to the nearest one; ox shifts x only, as the cells
    // lie in one row. With s = 32 and ox = 64, P(0.15, 0.5) is 64 + int(5.3) = 69 across and 16
    // down. Nothing clips to the cell, so coordinates must stay within 0 to 1.
    auto P = [&](double x, double y) { return wxPoint(ox + int(x * s + 0.5), int(y * s + 0.5)); };
    // Integer division keeps small icons at one pixel: 16 and 24 give 1, 32 gives 2.
    const int w = std::max(1, s / 16);
    dc.SetPen(wxPen(kInk, w));
    switch (index) {
    case 0:  // note: a sheet with lines of text
        dc.SetBrush(wxBrush(kPaper));
        // A wxRect made from two points includes both corners, so at s = 32 the sheet covers
        // pixels 5 to 27 and is 23 wide.
        dc.DrawRectangle(wxRect(P(0.15, 0.15), P(0.85, 0.85)));
        for (double y : {0.35, 0.5, 0.65})
            dc.DrawLine(P(0.25, y), P(0.75, y));
        break;
    case 1:  // note with a leader: a sheet and an arrow to the corner
        dc.SetBrush(wxBrush(kPaper));
        dc.DrawRectangle(wxRect(P(0.4, 0.1), P(0.9, 0.55)));
        dc.DrawLine(P(0.5, 0.3), P(0.8, 0.3));
        dc.DrawLine(P(0.4, 0.5), P(0.1, 0.9));
        arrowHead(dc, P(0.08, 0.92), P(0.1, 0.72), P(0.26, 0.82));
        break;
    case 2:  // add view: a camera
        dc.SetBrush(wxBrush(wxColour(170, 200, 240)));
        dc.DrawRectangle(wxRect(P(0.1, 0.3), P(0.7, 0.8)));
        {
            wxPoint lens[4] = {P(0.7, 0.45), P(0.92, 0.3), P(0.92, 0.8), P(0.7, 0.65)};
            dc.DrawPolygon(4, lens);
        }
        break;
    case 3:  // add section: a cut block
        dc.SetBrush(wxBrush(wxColour(200, 220, 200)));
        {
            wxPoint plane[4] = {P(0.1, 0.7), P(0.4, 0.15), P(0.9, 0.3), P(0.6, 0.85)};
            dc.DrawPolygon(4, plane);
        }
        // The pen changes only after the block is drawn, so its outline stays in ink and just the
        // cut line is red.
        dc.SetPen(wxPen(wxColour(200, 60, 40), w));
        dc.DrawLine(P(0.25, 0.45), P(0.75, 0.58));
        break;
    case 4:  // dimension: a measured span with arrows
        dc.DrawLine(P(0.1, 0.25), P(0.1, 0.85));
        dc.DrawLine(P(0.9, 0.25), P(0.9, 0.85));
        dc.DrawLine(P(0.12, 0.55), P(0.88, 0.55));
        dc.SetBrush(wxBrush(kInk));
        {
            wxPoint left[3] = {P(0.12, 0.55), P(0.3, 0.45), P(0.3, 0.65)};
            wxPoint right[3] = {P(0.88, 0.55), P(0.7, 0.45), P(0.7, 0.65)};
            dc.DrawPolygon(3, left);
            dc.DrawPolygon(3, right);
        }
        break;
    case 5: // balloon: a circled number on a leader with an arrow
        dc.SetBrush(wxBrush(kPaper));
        dc.DrawCircle(P(0.62, 0.38), int(s * 0.28));
        dc.DrawLine(P(0.62, 0.24), P(0.62, 0.52));
        dc.DrawLine(P(0.4, 0.58), P(0.12, 0.88));
        arrowHead(dc, P(0.1, 0.9), P(0.12, 0.7), P(0.3, 0.86));
        break;
    case 6: // datum feature: a triangle on a face, the stem and the letter box
        dc.SetBrush(wxBrush(kInk));
        {
            wxPoint triangle[3] = {P(0.3, 0.9), P(0.7, 0.9), P(0.5, 0.68)};
            dc.DrawPolygon(3, triangle);
        }
        dc.DrawLine(P(0.5, 0.68), P(0.5, 0.52));
        dc.SetBrush(wxBrush(kPaper));
        dc.DrawRectangle(wxRect(P(0.28, 0.1), P(0.72, 0.52)));
        dc.DrawLine(P(0.38, 0.42), P(0.5, 0.18));
        dc.DrawLine(P(0.5, 0.18), P(0.62, 0.42));
        break;
    case 7: // datum target: a circle halved by its diameter, on a leader
        dc.SetBrush(wxBrush(kPaper));
        dc.DrawCircle(P(0.62, 0.38), int(s * 0.3));
        dc.DrawLine(P(0.32, 0.38), P(0.92, 0.38));
        dc.DrawLine(P(0.38, 0.58), P(0.12, 0.88));
        arrowHead(dc, P(0.1, 0.9), P(0.12, 0.7), P(0.3, 0.86));
        break;
    case 8: // feature control frame: a row of three cells
        dc.SetBrush(wxBrush(kPaper));
        dc.DrawRectangle(wxRect(P(0.06, 0.3), P(0.94, 0.7)));
        dc.DrawLine(P(0.36, 0.3), P(0.36, 0.7));
        dc.DrawLine(P(0.7, 0.3), P(0.7, 0.7));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // Below s = 10 the product truncates to 0; the lower bound keeps a visible ring.
        dc.DrawCircle(P(0.21, 0.5), std::max(1, int(s * 0.1)));
        dc.DrawLine(P(0.44, 0.5), P(0.62, 0.5));
        break;
    case 9: // circle sketch: a circle and its centre
        // The empty brush leaves the key colour inside the circle, so only the outline and the
        // centre mark belong to the picture.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxColour(200, 60, 40), w));
        dc.DrawCircle(P(0.5, 0.5), int(s * 0.36));
        dc.SetPen(wxPen(kInk, w));
        dc.DrawLine(P(0.44, 0.5), P(0.56, 0.5));
        dc.DrawLine(P(0.5, 0.44), P(0.5, 0.56));
        break;
    case 10: // rectangle sketch
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxColour(200, 60, 40), w));
        dc.DrawRectangle(wxRect(P(0.12, 0.25), P(0.88, 0.75)));
        break;
    // An index without a picture leaves its cell entirely in the key colour.
    default: break;
    }
}

wxImage cursorImage(bool leader)
{
    wxBitmap bitmap(32, 32, 24);
    {
        // The inner block ends the device context's life before the conversion below: a bitmap
        // should not be read while it is still selected into a wxMemoryDC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kKey));
        dc.Clear();
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.DrawLine(0, 8, 17, 8);
        dc.DrawLine(8, 0, 8, 17);
        // A white copy of the cross, one pixel down and to the right, keeps the pointer visible
        // over dark models as well as light ones.
        dc.SetPen(wxPen(*wxWHITE, 1));
        dc.DrawLine(0, 9, 17, 9);
        dc.DrawLine(9, 0, 9, 17);
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.SetBrush(wxBrush(kPaper));
        // The sheet covers 14 to 29 across and 14 to 26 down, clear of the cross centre at (8, 8)
        // and inside the 32 pixel image.
        dc.DrawRectangle(14, 14, 16, 13);
        dc.DrawLine(17, 18, 27, 18);
        dc.DrawLine(17, 22, 25, 22);
        if (leader)
            dc.DrawLine(14, 14, 10, 10);
    }
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(kKey.Red(), kKey.Green(), kKey.Blue());
    return image;
}

} // namespace

bvxui::IconStrip markupStrip(int size)
{
    // Must equal the number of cases in drawIcon, 0 to 10; a new icon needs both a case and a
    // higher count. At size 16 the bitmap is 176 by 16.
    const int count = 11;
    wxBitmap bitmap(size * count, size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kKey));
        dc.Clear();
        for (int i = 0; i < count; ++i)
            drawIcon(dc, i, i * size, size);
    }
    bvxui::IconStrip strip;
    strip.assign(bitmap.ConvertToImage(), size, bvxui::IconStrip::kMagenta);
    return strip;
}

std::shared_ptr<bvxgl::Cursor> markupCursors()
{
    // Function-local statics are drawn on the first call, when wxWidgets is already running, and
    // not at load time. Later calls share these handles but get a fresh table. The hot spot (8, 8)
    // must follow the cross if cursorImage moves it.
    static const bvxgl::CursorHandle note = bvxguitools::cursorOf(cursorImage(false), 8, 8);
    static const bvxgl::CursorHandle leader = bvxguitools::cursorOf(cursorImage(true), 8, 8);
    auto table = std::make_shared<bvxgl::Cursor>();
    table->add(0, note);
    table->add(1, leader);
    return table;
}

} // namespace bvxmarkup
