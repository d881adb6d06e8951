// Writes rendered RGBA pixel buffers to BMP, PNG, JPEG or TIFF files, chosen by extension.
#pragma once

#include "rendertools/rendertools_export.h"

#include <cstdint>
#include <string>

namespace bvxglutils {

class RENDERTOOLS_API ImageWriter
{
public:
    ImageWriter();
    // Pixels of this colour (0x00BBGGRR: red in the lowest byte) with alpha 255 are written
    // fully transparent.
    explicit ImageWriter(const std::uint32_t& colorKey);
    ImageWriter(const ImageWriter&);
    ImageWriter& operator=(const ImageWriter&);
    ~ImageWriter();

    // pixels: rows of ((width + 4) / 4) * 4 RGBA pixels, bottom row first, as the back-buffer
    // reader delivers them. True when the file was written; on false nothing is left behind,
    // a file that was at fileName stays as it was, and lastError() says why (unknown
    // extension, size, disk). The file is written beside its target and replaces it when
    // complete.
    bool write(unsigned int width, unsigned int height, const unsigned char* pixels,
               const std::wstring& fileName);

    const std::string& lastError() const { return m_error; }
    // The errno value of a failed write, 0 when the failure had none.
    int lastErrno() const { return m_errno; }

private:
    unsigned char m_key[4];
    bool m_useKey;
    std::string m_error;
    int m_errno = 0;
};

} // namespace bvxglutils
