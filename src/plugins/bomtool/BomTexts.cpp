#include "BomTexts.h"

#include "datatools/ResourceLoader.h"
#include "framework/LangLibrary.h"

namespace bvxbom {

std::wstring text(unsigned int id)
{
    return bvxsgutils::ResourceLoader::getString(kModuleFile, id);
}

std::wstring emptyListText()
{
    // The table is read from the loaded module: load it first.
    (void)bvxui::GUIResLoader::instance();
    return bvxsgutils::ResourceLoader::getString(L"resguitools.so", 140);
}

} // namespace bvxbom
