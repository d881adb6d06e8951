#include "PictureWriter.h"

#include "data/SchemaIds.h"
#include "data/Value.h"
#include "datatools/ResourceLoader.h"
#include "framework/FilePath.h"
#include "framework/IDocument.h"
#include "framework/IStatusManager.h"
#include "framework/Preferences.h"
#include "framework/SchemaOf.h"
#include "framework/exp/ExportFailure.h"
#include "platform/TempFiles.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"
#include "renderer/ImageRenderer.h"
#include "renderer/ViewThreadDrawing.h"
#include "rendermodel/LeafRenderers.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendertools/ImageWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace bvxpicture {

namespace {

const wchar_t* const kModule = L"picturewriter.so";
constexpr std::uint32_t kMagenta = 0x00FF00FFu;
// The largest picture side and area made off screen (the GL limits of the drivers seen, and
// 256 MB of pixels).
constexpr unsigned int kMaxSide = 16384;
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;

std::wstring text(unsigned int id, const wchar_t* fallback)
{
    const std::wstring s = bvxsgutils::ResourceLoader::getString(kModule, id);
    return s.empty() ? fallback : s;
}

} // namespace

bool pictureSize(int width, int height, unsigned int& outWidth, unsigned int& outHeight)
{
    outWidth = static_cast<unsigned int>(std::max(width, 0));
    outHeight = static_cast<unsigned int>(std::max(height, 0));
    return outWidth <= kMaxSide && outHeight <= kMaxSide &&
           static_cast<unsigned long long>(outWidth) * outHeight <= kMaxPixels;
}

void makeOpaque(unsigned char* pixels, unsigned int width, unsigned int height)
{
    const std::size_t row = static_cast<std::size_t>((width + 4u) / 4u * 4u);
    const std::size_t count = row * height;
    for (std::size_t i = 0; i < count; ++i)
        pixels[4 * i + 3] = 255;
}

PictureWriter::PictureWriter() : bvxexp::PlainExporter(L"{6916001D-0647-4FFD-9B87-0BC91012AF65}") {}

void PictureWriter::getSupportedFormats(wchar_t* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    const std::wstring formats = text(101, L"bmp,Windows Bitmap,png,PNG,jpg;*.jpeg,JPEG,tif;*.tiff,TIFF");
    const std::size_t n = std::min(formats.size(), static_cast<std::size_t>(size - 1));
    formats.copy(buffer, n);
    buffer[n] = L'\0';
}

bool PictureWriter::canExport(const wchar_t* path) const
{
    if (!path)
        return false;
    const std::wstring extension = bvx::FilePath(path).getExt();
    static const wchar_t* const kFallback[] = {L".bmp", L".jpeg", L".jpg", L".png", L".tiff", L".tif"};
    for (unsigned int id = 102; id <= 107; ++id)
        if (bvxsys::equalNoCase(extension, text(id, kFallback[id - 102])))
            return true;
    return false;
}

bvxexp::IDelayExporter::Status PictureWriter::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                                   std::shared_ptr<bvx::Preferences> options, bvx::IStatusManager* status)
{
    if (!path || !document)
        return FAILURE;
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!renderer)
        return FAILURE;
    int width = 0, height = 0;
    bool transparent = false;
    const std::wstring widthKey = text(108, L"IMAGE_WIDTH"), heightKey = text(109, L"IMAGE_HEIGHT"),
                       transparentKey = text(110, L"IMAGE_TRANSPARENT");
    for (unsigned int i = 0; options && i < options->count(); ++i) {
        const auto value = options->getValue(i);
        if (!value)
            continue;
        if (value->type() == bvxsg::IValue::VT_INT2) {
            const int v = static_cast<const bvxsg::Value<int, 3>&>(*value).get();
            if (bvxsys::equalNoCase(value->key(), widthKey))
                width = v;
            else if (bvxsys::equalNoCase(value->key(), heightKey))
                height = v;
        } else if (value->type() == bvxsg::IValue::VT_BOOL && bvxsys::equalNoCase(value->key(), transparentKey)) {
            transparent = static_cast<const bvxsg::Value<bool, 0>&>(*value).get();
        }
    }
    unsigned int w = 0, h = 0;
    if (!pictureSize(width, height, w, h)) {
        if (status)
            status->setStatusText(text(111, L"The picture is larger than can be made.").c_str(), true);
        return FAILURE;
    }

    // Drawn where the view's render context is current (the program's UI thread).
    std::shared_ptr<unsigned char> pixels;
    unsigned int drawnWidth = 0, drawnHeight = 0;
    bvxgl::drawOnViewThread(*document, [&] {
        bvxgl::LendViewContext lend(*document);
        bvxgl::ImageRenderer image(document, w, h, false);
        const bool shadow = renderer->settings && renderer->settings->shadow;
        if (transparent) {
            if (const auto own = bvx::schema<bvxgl::SCRenderer>(image))
                own->backgroundRenderer = std::make_shared<bvxgl::TransparentBackgroundRenderer>();
            if (renderer->settings)
                renderer->settings->shadow = false;
        }
        pixels = image.drawFrame();
        drawnWidth = image.width();
        drawnHeight = image.height();
        if (transparent && renderer->settings)
            renderer->settings->shadow = shadow;
    });
    if (!pixels || drawnWidth == 0 || drawnHeight == 0) {
        if (status)
            status->setStatusText(text(112, L"No picture could be made of the model.").c_str(), true);
        return FAILURE;
    }
    // What was drawn is opaque (blended shadows leave a lower alpha in the frame buffer); only
    // a transparent picture then keys its background colour out. An opaque picture keeps
    // magenta parts.
    makeOpaque(pixels.get(), drawnWidth, drawnHeight);
    bvxglutils::ImageWriter writer = transparent ? bvxglutils::ImageWriter(kMagenta) : bvxglutils::ImageWriter();
    if (!writer.write(drawnWidth, drawnHeight, pixels.get(), path)) {
        if (writer.lastErrno())
            bvxexp::setExportWriteFailure(writer.lastErrno());
        else
            bvxexp::setExportFailure(bvxsys::fromUtf8(writer.lastError()));
        if (status)
            status->setStatusText(bvxsys::fromUtf8(writer.lastError()).c_str(), true);
        return FAILURE;
    }
    return SUCCESS;
}

} // namespace bvxpicture
