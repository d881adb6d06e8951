// The picture exporter: a picture of the model at a chosen size, opaque or with a transparent
// background, as a BMP, PNG, JPEG or TIFF file chosen by the target's extension.
#pragma once

#include "framework/exp/PlainExporter.h"

namespace bvxpicture {

// The size a picture is made at from the options' values: a negative value counts as 0 (the
// camera's size); a picture larger than the off-screen limit is refused (false).
bool pictureSize(int width, int height, unsigned int& outWidth, unsigned int& outHeight);

// Sets the alpha of every pixel of a frame read back from the view (rows of ((width + 4) / 4) * 4
// RGBA pixels) to 255.
void makeOpaque(unsigned char* pixels, unsigned int width, unsigned int height);

class PictureWriter : public bvxexp::PlainExporter {
public:
    PictureWriter();
    std::wstring getName() const override { return L"Image Exporter"; }
    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canExport(const wchar_t* path) const override;
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;
};

} // namespace bvxpicture
