#include "AnalysisTexts.h"

#include "datatools/ResourceLoader.h"

namespace bvxanalysis {

std::wstring text(unsigned int id)
{
    return bvxsgutils::ResourceLoader::getString(kModuleFile, id);
}

} // namespace bvxanalysis
