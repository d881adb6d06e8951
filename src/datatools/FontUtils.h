#pragma once
// Defaults of font records.
#include "datatools/datatools_export.h"

namespace bvxsg {
class Font;
}

namespace bvxsgutils {

class DATATOOLS_API FontUtils
{
public:
    // Sets the face name to "Arial"; size, character set, attributes and path stay. Null is
    // ignored.
    static void setDefault(bvxsg::Font* font);

    FontUtils& operator=(const FontUtils&) { return *this; }
};

} // namespace bvxsgutils
