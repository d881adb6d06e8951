#pragma once
// The size and background of a picture saved from the view: what the user chose last, kept in
// the per-user store (key "Software\Brimvex\brimvex\Workspace"), and the picture exporter's
// options made of it.
#include <memory>
#include <string>

namespace bvx {
class Preferences;
}

namespace bvxapp {

struct PictureChoice {
    int width = 0;            // pixels; 0: the view's
    int height = 0;           // pixels; 0: the view's
    bool keepAspect = true;   // the height follows the width in the view's proportions
    bool transparent = false; // the background left out, where the format keeps alpha
};

// The largest side a picture may be given (the off-screen limit).
constexpr int kLargestPictureSide = 16384;

// Whether the target is a picture the picture exporter writes (by its extension), and whether
// its format keeps an alpha channel (PNG, BMP and TIFF do, JPEG does not).
bool isPictureTarget(const std::wstring& path);
bool pictureKeepsAlpha(const std::wstring& path);

// The height of a picture `width` wide in the proportions of a view of that size (at least 1;
// without a width or a view, the view's height).
int heightInProportion(int width, int viewWidth, int viewHeight);

// The last choice; a value missing or out of range reads as the default.
PictureChoice readPictureChoice();
void writePictureChoice(const PictureChoice& choice);

// The picture exporter's options for the choice ("IMAGE_WIDTH", "IMAGE_HEIGHT" and
// "IMAGE_TRANSPARENT").
std::shared_ptr<bvx::Preferences> pictureOptions(const PictureChoice& choice);

} // namespace bvxapp
