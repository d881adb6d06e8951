// Copying a document's tables into another (the two share them); for reload and displayers.
#pragma once
#include "framework/framework_export.h"

#include <memory>

namespace bvx {
class IDocument;
}

namespace bvximp {

/// Stores every schema of `source` into `target` under its type id (the two documents
/// then share the schema objects); with `skipRuntime` set the runtime (1) and renderer (2)
/// schemas are left out.
FRAMEWORK_API void copy(std::shared_ptr<bvx::IDocument> source, std::shared_ptr<bvx::IDocument> target,
                        bool skipRuntime);

/// The documents of the loader thread and of the UI thread never share a table. `copyTables`
/// stores in `target` a copy of every data table of `source` (entries held by shared pointer,
/// such as meshes and textures, are shared: an import adds entries and does not change those it
/// finds), for a document the other thread fills or reads while the source stays in use.
/// `moveTables` hands the data tables of `source` to `target` and clears `source`, for a source
/// that is done with them. Neither carries the runtime table or any table of the renderer
/// (their GL objects belong to the thread of the view); tables of types this layer does not know
/// are shared.
FRAMEWORK_API void copyTables(const std::shared_ptr<bvx::IDocument>& source, const std::shared_ptr<bvx::IDocument>& target);
FRAMEWORK_API void moveTables(const std::shared_ptr<bvx::IDocument>& source, const std::shared_ptr<bvx::IDocument>& target);
/// True for the runtime table and the tables of the renderer.
FRAMEWORK_API bool isRenderTable(short type);

} // namespace bvximp
