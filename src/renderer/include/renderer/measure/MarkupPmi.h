// Files the newest markup of the markup table as a PMI record of the document: the record
// under the root node, its face or edge link, its rows in the drawn scene, its entry in the
// markup maps, its place in the active model view (or a new view when the active one is not
// a stored view), and the hint that a markup PMI was added. Shared by the dimension markups
// of the measurement engine and the markup tool's notes.
#pragma once

#include "renderer/renderer_export.h"

#include "data/EntityType.h"
#include "data/PMI.h"
#include "data/PairT.h"

#include <memory>
#include <string>

namespace bvx {
class IDocument;
class IUpdater;
}
namespace bvxsg {
class SCPmi;
}

namespace bvxgl {

class IRendererFactory;

// The key of the new record; -1 without a PMI table. pick: the entity the markup points at
// (a face or an edge row of the runtime table gets linked). viewPrefix: the name of a new
// view before its number ("View_").
RENDERER_API int fileMarkupPmi(const std::shared_ptr<bvx::IDocument>& document,
                               std::shared_ptr<IRendererFactory> factory, const std::shared_ptr<bvx::IUpdater>& updater,
                               bvxsg::PMI::PMIType type, const std::wstring& name,
                               const bvxsg::PairT<bvxsg::EntityType, int>& pick, const std::wstring& viewPrefix);

// The first half of fileMarkupPmi: a TessPMI record of the type and name in the PMI table and
// its key list, linked to the picked face or edge row (index checked against the runtime
// columns), under the root node. -1 without a PMI table.
RENDERER_API int createMarkupPmiRecord(const std::shared_ptr<bvx::IDocument>& document, bvxsg::PMI::PMIType type,
                                       const std::wstring& name,
                                       const bvxsg::PairT<bvxsg::EntityType, int>& pick);
// The second half: renderers for what was filed since the last call (list data first, else
// strip data) and the record's rows in the runtime table under node root.
RENDERER_API void commitMarkupPmi(const std::shared_ptr<bvx::IDocument>& document,
                                  std::shared_ptr<IRendererFactory> factory, int root, int key);

// prefix + the number of views, or the next number after it that no view is named with.
RENDERER_API std::wstring newViewName(const bvxsg::SCPmi& pmi, const std::wstring& prefix);
// prefix + the number of view-section entries, or the next number after it that no section and
// no view is named with.
RENDERER_API std::wstring newSectionName(const bvxsg::SCPmi& pmi, const std::wstring& prefix);

} // namespace bvxgl
