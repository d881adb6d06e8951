// The bill of materials as an A4 PDF table: item number, part name, quantity, the part's
// dimensions and a picture of each entry, eight rows a page. Texts are UTF-8 in an embedded
// TrueType face (Liberation Sans; Droid Sans Fallback for texts it cannot show), so part names
// of any language show. The layout is kept as pure functions for the tests.
#pragma once

#include "framework/exp/IDelayExporter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
class IStatusManager;
}
namespace bvxsg {
class BBox;
class SCBom;
}

namespace bvxbomtable {

namespace pdflayout {
constexpr float kRowHeight = 100.0f;
// Rows a page of height h holds.
int rowsPerPage(float h);
// The y of the text of row n (from 1) on its page, and that page (from 0).
float rowTextY(int n, float h, int& page);
// A text cut into lines of w characters (characters, not bytes).
std::vector<std::wstring> wrap(const std::wstring& text, std::size_t w);
// "12.00 x 3.50 x 1.00" in the model unit; empty when an extent is 0.001 or less.
std::wstring dimensionText(const bvxsg::BBox& box, float metresToUnit);
} // namespace pdflayout

// JPEG pictures of the entries, one path per entry in entry order (a path may name no file).
using EntryPictures = std::function<std::vector<std::string>(const std::shared_ptr<bvx::IDocument>&,
                                                             const bvxsg::SCBom&)>;
// Where the pictures come from; none set: the package writer's item pictures (each entry's
// node alone, 800 x 800).
void setEntryPictures(EntryPictures pictures);

bvxexp::IDelayExporter::Status createPdf(const std::wstring& target, const std::shared_ptr<bvx::IDocument>& document,
                                         const bvxsg::SCBom& bom, bvx::IStatusManager* status);

} // namespace bvxbomtable
