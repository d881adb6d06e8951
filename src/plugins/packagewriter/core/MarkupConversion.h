// Markups turned into ordinary PMI geometry of the open document before the archive save, so the
// export carries them as it carries any other PMI: each markup's lines (its outline and the
// outline of its filled shape) as polylines, its texts, a font and a line material of its colour,
// all listed under the markup's PMI record. The document keeps the result; a second save
// replaces the first conversion's lists.
#pragma once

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

namespace bvxpkg {

// Converts the markup filed under PMI key pmiKey. Nothing happens when the key is outside the
// PMI table or the document has neither a scene nor a resource table.
void markupToPmi(const std::shared_ptr<bvx::IDocument>& document, const bvxgl::MeasureRT& markup, int pmiKey);

// Appends one text per markup text to the resource table's texts, facing the document's
// camera, each line 1.4 heights below the one before; the new keys in order.
void addMarkupTexts(const std::shared_ptr<bvx::IDocument>& document, const std::vector<bvxsg::Text>& texts,
                    std::vector<int>& keys);

// Every markup of the PMI table's markup list that the markup table holds, in list order.
void convertMarkups(const std::shared_ptr<bvx::IDocument>& document);

} // namespace bvxpkg
