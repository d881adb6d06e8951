#include "datatools/FontUtils.h"

#include "data/Font.h"

namespace bvxsgutils {

void FontUtils::setDefault(bvxsg::Font* font)
{
    if (font)
        font->setName(L"Arial");
}

} // namespace bvxsgutils
