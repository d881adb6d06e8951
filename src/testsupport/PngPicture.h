// A PNG picture read by libpng as RGBA, for tests that look at the pixels and the alpha of a
// picture the program wrote (the test links libpng).
#pragma once

#include <png.h>

#include <string>
#include <vector>

namespace bvxtest {

struct PngPicture {
    unsigned int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // The red, green, blue and alpha bytes of the pixel at (x, y), the top row first.
    const unsigned char* at(unsigned int x, unsigned int y) const
    {
        return &rgba[4 * (static_cast<std::size_t>(y) * width + x)];
    }
};

// The picture in the file; empty (width 0) when it is missing or no PNG.
inline PngPicture readPng(const std::string& path)
{
    PngPicture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return p;
    image.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
        p.width = image.width;
        p.height = image.height;
    } else {
        p.rgba.clear();
    }
    return p;
}

} // namespace bvxtest
