// What the view tools find in the GUI plug-ins' resource module: the picture folder below the
// program folder (PNG files "<id>.png") and the hot spots of its cursors.
#pragma once

namespace bvxguires {

constexpr const char* kPictureFolder = "share/resguitools/";

// The module file whose string table holds the view tools' texts.
constexpr const wchar_t* kModuleFile = L"resguitools.so";

// Outlook bar tabs: the picture of the tab (24 x 24) and of its toolbar button (16 x 16).
constexpr int kAnalyticsTabPicture = 198;
constexpr int kAnalyticsToolbarPicture = 199;
constexpr int kAttributesTabPicture = 200;
constexpr int kAttributesToolbarPicture = 201;

struct CursorSpot
{
    int id;
    int x;
    int y;
};

// Cursor pictures (32 x 32) and the pixel that points.
constexpr CursorSpot kCursors[] = {
    {145, 2, 2},    // select: arrow tip
    {147, 13, 13},  // zoom: lens centre
    {143, 16, 16},  // pan: centre of the cross
    {144, 16, 16},  // rotate
    {149, 16, 16},  // zoom box: centre of the cross
    {217, 16, 16},  // spin
    {189, 2, 2},    // measuring points: arrow tip
    {190, 2, 2},    // measuring lines: arrow tip
};

} // namespace bvxguires
