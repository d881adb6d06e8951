#include "MeasureTexts.h"

#include "datatools/ResourceLoader.h"

namespace bvxmeasure {

std::wstring measureText(unsigned int id)
{
    return bvxsgutils::ResourceLoader::getString(L"measuretool.so", id);
}

} // namespace bvxmeasure
