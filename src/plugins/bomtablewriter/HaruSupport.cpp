#include "plugins/bomtablewriter/HaruSupport.h"

#include "platform/TextCodec.h"
#include "plugins/meshformats/ReplacingFile.h"

#include <cstdio>

namespace bvxpdf {

void recordError(HPDF_STATUS error, HPDF_STATUS detail, void* data)
{
    auto* flag = static_cast<ErrorFlag*>(data);
    std::fprintf(stderr, "%s: PDF error %04X, detail %u\n", flag ? flag->writer : "pdf",
                 static_cast<unsigned>(error), static_cast<unsigned>(detail));
    if (flag)
        flag->failed = true;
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
