#include "ViewPicture.h"

#include "framework/IDocument.h"
#include "platform/TextCodec.h"
#include "plugins/packagewriter/core/PictureSetup.h"
#include "renderer/ImageRenderer.h"
#include "rendertools/ImageWriter.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace bvxpdf3d {

std::string writeViewPicture(const std::shared_ptr<bvx::IDocument>& document, unsigned int width,
                             unsigned int height)
{
    if (!document || width == 0 || height == 0)
        return {};
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "bvx-view-XXXXXX.jpg").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    bool written = false;
    bvxpkg::drawOnUiThread(*document, [&] {
        bvxpkg::LendViewContext lend(*document);
        bvxgl::ImageRenderer image(document, width, height, false);
        // Only a picture drawn into its own copy of the tables leaves the open view alone.
        if (image.state() != bvxgl::ImageRenderer::OWN_COPY)
            return;
        bvxpkg::dressImageRenderer(image, false);
        bvxglutils::ImageWriter writer;
        written = bvxpkg::frameTo(image, writer, bvxsys::fromUtf8(pattern));
    });
    if (!written || std::filesystem::file_size(pattern, ec) == 0) {
        std::filesystem::remove(pattern, ec);
        return {};
    }
    return pattern;
}

} // namespace bvxpdf3d
