// A binary PPM picture (P6, maximum 255) as poppler's pdftoppm and pdfimages write them, for
// tests that look at the pixels of a rendered PDF page or of a picture taken out of a PDF.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bvxtest {

struct PpmPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // The red, green and blue bytes of the pixel at (x, y), the top row first.
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// The picture in the file; empty (width 0) when it is missing or not such a PPM.
inline PpmPicture readPpm(const std::string& path)
{
    PpmPicture p;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return p;
    int maximum = 0;
    if (std::fscanf(f, "P6 %d %d %d", &p.width, &p.height, &maximum) == 3 && maximum == 255 && std::fgetc(f) != EOF &&
        p.width > 0 && p.height > 0 && p.width < 20000 && p.height < 20000) {
        p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
        if (std::fread(p.rgb.data(), 1, p.rgb.size(), f) != p.rgb.size())
            p = PpmPicture();
    } else {
        p = PpmPicture();
    }
    std::fclose(f);
    return p;
}

} // namespace bvxtest
