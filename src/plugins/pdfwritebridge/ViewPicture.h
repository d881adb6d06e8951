// A picture of the open view for the 3D annotation's appearance, which viewers without 3D show.
#pragma once

#include <memory>
#include <string>

namespace bvx {
class IDocument;
}

namespace bvxpdf3d {

// Draws the view as the user sees it into a JPEG file of that size (a fresh file in the
// temporary folder, which the caller removes); its path, or empty when no picture could be made
// (no render context, as in a program without a window).
std::string writeViewPicture(const std::shared_ptr<bvx::IDocument>& document, unsigned int width,
                             unsigned int height);

} // namespace bvxpdf3d
