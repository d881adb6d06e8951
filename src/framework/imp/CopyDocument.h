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

} // namespace bvximp
