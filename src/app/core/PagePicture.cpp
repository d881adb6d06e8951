#include "app/core/PagePicture.h"

#include "framework/IDocument.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCRenderer.h"
#ifdef BVX_HAVE_RENDERER
#include "renderer/ImageRenderer.h"
#include "renderer/SCRenderInfra.h"
#endif

#include <algorithm>
#include <cmath>

namespace bvxapp {

namespace {

std::shared_ptr<bvxgl::SCRenderer> rendererOf(const std::shared_ptr<bvx::IDocument>& document)
{
    if (!document)
        return nullptr;
    for (const auto& schema : *document)
        if (auto renderer = std::dynamic_pointer_cast<bvxgl::SCRenderer>(schema))
            return renderer;
    return nullptr;
}

} // namespace

PageRect fitToPage(unsigned int imageWidth, unsigned int imageHeight, int pageWidth, int pageHeight)
{
    PageRect r;
    if (imageWidth == 0 || imageHeight == 0 || pageWidth <= 0 || pageHeight <= 0)
        return r;
    // Compare the two shapes by cross products: no division until the limiting side is known.
    const double iw = imageWidth, ih = imageHeight, pw = pageWidth, ph = pageHeight;
    if (iw * ph >= ih * pw) {  // the picture is the wider: it takes the page's width
        r.width = pageWidth;
        r.height = std::max(1, static_cast<int>(std::lround(pw * ih / iw)));
    } else {
        r.height = pageHeight;
        r.width = std::max(1, static_cast<int>(std::lround(ph * iw / ih)));
    }
    r.x = (pageWidth - r.width) / 2;
    r.y = (pageHeight - r.height) / 2;
    return r;
}

RgbImage fromReadBack(const unsigned char* rgba, unsigned int width, unsigned int height)
{
    RgbImage image;
    if (!rgba || width == 0 || height == 0)
        return image;
    const size_t stride = (static_cast<size_t>(width) + 4) / 4 * 4;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (unsigned int row = 0; row < height; ++row) {
        const unsigned char* src = rgba + static_cast<size_t>(height - 1 - row) * stride * 4;
        unsigned char* dst = image.rgb.data() + static_cast<size_t>(row) * width * 3;
        for (unsigned int x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return image;
}

PagePicture::PagePicture(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}

bool PagePicture::canPrint() const
{
    const auto renderer = rendererOf(m_document);
    return renderer && !renderer->canvases.empty() && renderer->canvases.front() && renderer->camera &&
           renderer->camera->width() > 0 && renderer->camera->height() > 0;
}

PageRect PagePicture::place(int pageWidth, int pageHeight) const
{
    if (!canPrint())
        return {};
    const auto renderer = rendererOf(m_document);
    return fitToPage(renderer->camera->width(), renderer->camera->height(), pageWidth, pageHeight);
}

RgbImage PagePicture::render(const PageRect& place) const
{
    RgbImage image;
#ifdef BVX_HAVE_RENDERER
    if (place.empty() || !canPrint())
        return image;
    const double scale =
        std::min(1.0, static_cast<double>(kMaxSide) / std::max(place.width, place.height));
    const unsigned int width = std::max(1u, static_cast<unsigned int>(std::lround(place.width * scale)));
    const unsigned int height = std::max(1u, static_cast<unsigned int>(std::lround(place.height * scale)));
    // The picture is drawn into a framebuffer on the view's context; the render-infrastructure
    // table is lent that context for the picture only, so that nothing else takes it as its own.
    std::shared_ptr<bvxgl::SCRenderInfra> infra;
    for (const auto& schema : *m_document)
        if ((infra = std::dynamic_pointer_cast<bvxgl::SCRenderInfra>(schema)))
            break;
    const bool lend = infra && !infra->renderContext;
    if (lend)
        infra->renderContext = rendererOf(m_document)->renderContext;
    struct Return
    {
        std::shared_ptr<bvxgl::SCRenderInfra> infra;
        ~Return()
        {
            if (infra)
                infra->renderContext.reset();
        }
    } giveBack{lend ? infra : nullptr};
    // The picture's own copies of the view's tables are dressed for paper; the view's stay.
    const bvxgl::ImageRenderer renderer(m_document, width, height, false, bvxgl::ImageRenderer::PAPER);
    image = fromReadBack(renderer.drawFrame().get(), width, height);
#else
    (void)place;
#endif
    return image;
}

} // namespace bvxapp
