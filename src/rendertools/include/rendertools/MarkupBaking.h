// Markups baked into ordinary PMI geometry of the open document before an export that carries
// PMI (the mobile package, JT files): each markup's lines (its outline and the outline of its
// filled shape) as line-strip primitives, its texts facing the camera of the export (those of
// an annotation laid out in its plane as they lie), a font and
// a line material of its colour, all listed under the markup's PMI record. The document keeps
// the result; baking again replaces the earlier result without changing any other key.
#pragma once

#include "rendertools/rendertools_export.h"

#include <memory>
#include <vector>

namespace bvx {
class IDocument;
}
namespace bvxgl {
class MeasureRT;
}
namespace bvxsg {
class Text;
}

namespace bvxglutils {

class RENDERTOOLS_API MarkupBaking
{
public:
    // Bakes the markup filed under PMI key pmiKey, its texts in the font face. Nothing happens
    // when the key is outside the PMI table or the document has neither a scene nor a resource
    // table.
    static void bake(const std::shared_ptr<bvx::IDocument>& document, const bvxgl::MeasureRT& markup, int pmiKey,
                     const wchar_t* face);
    // Every key of the list that the markup table holds a markup for, in list order.
    static void bakeAll(const std::shared_ptr<bvx::IDocument>& document, const std::vector<int>& keys,
                        const wchar_t* face);
    // Appends one text per markup text to the resource table's texts, facing the document's
    // camera, each line 1.4 heights on from the one before; the new keys in order.
    static void addMarkupTexts(const std::shared_ptr<bvx::IDocument>& document, const std::vector<bvxsg::Text>& texts,
                               std::vector<int>& keys);
};

} // namespace bvxglutils
