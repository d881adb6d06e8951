#include "PmiTexts.h"

#include "datatools/ResourceLoader.h"

namespace bvxpmi {

std::wstring text(unsigned int id) { return bvxsgutils::ResourceLoader::getString(L"pmitool.so", id); }

} // namespace bvxpmi
