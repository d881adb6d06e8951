#include "HaruSupport.h"

#include "ReplacingFile.h"
#include "platform/FontLookup.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

namespace bvxpdf {

namespace {

HPDF_Font loadFont(HPDF_Doc pdf, const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return nullptr;
    const char* name = HPDF_LoadTTFontFromFile(pdf, path.c_str(), HPDF_TRUE);
    return name ? HPDF_GetFont(pdf, name, "UTF-8") : nullptr;
}

bool latinCovers(const std::wstring& text)
{
    for (const wchar_t c : text)
        if (static_cast<std::uint32_t>(c) >= 0x2E80)
            return false;
    return true;
}

} // namespace

void recordError(HPDF_STATUS error, HPDF_STATUS detail, void* data)
{
    auto* flag = static_cast<ErrorFlag*>(data);
    std::fprintf(stderr, "%s: PDF error %04X, detail %u\n", flag ? flag->writer : "pdf",
                 static_cast<unsigned>(error), static_cast<unsigned>(detail));
    if (flag)
        flag->failed = true;
}

bool TextFaces::load(HPDF_Doc pdf)
{
    HPDF_UseUTFEncodings(pdf);
    bvxsys::FontFile face;
    if (bvxsys::findFont(L"Arial", false, false, face))
        latin = loadFont(pdf, face.path);
    fallback = loadFont(pdf, "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
    if (!latin)
        latin = fallback;
    return latin != nullptr;
}

HPDF_Font TextFaces::faceFor(const std::wstring& text) const
{
    return latin && (latinCovers(text) || !fallback) ? latin : fallback;
}

void setVersion17(HPDF_Doc pdf)
{
    if (pdf)
        pdf->pdf_version = HPDF_VER_17;
}

bool saveReplacing(HPDF_Doc pdf, const std::wstring& target)
{
    if (HPDF_SaveToStream(pdf) != HPDF_OK)
        return false;
    std::string bytes(HPDF_GetStreamSize(pdf), '\0');
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    if (HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size) != HPDF_OK &&
        size != bytes.size())
        return false;
    bytes.resize(size);
    bvxmesh::ReplacingFile file(bvxsys::toUtf8(target));
    if (file.isOpen() && file.write(bytes) && file.commit())
        return true;
    file.discard();
    return false;
}

} // namespace bvxpdf
