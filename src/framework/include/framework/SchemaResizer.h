// Finds the last key in use of each entity kind, so that an Insert numbers new entities after
// the document's own.
#pragma once
#include "data/SchemaResizer.h"
#include "framework/framework_export.h"

#include <memory>

namespace bvx {

class IDocument;

/// Answers the last key in use of an entity kind from a document's scene, resource,
/// topology and PMI tables.
class FRAMEWORK_API SchemaResizer : public bvxsg::SchemaResizer {
public:
    explicit SchemaResizer(std::shared_ptr<IDocument> document);
    ~SchemaResizer() override;

    int lastKey(const short& kind) override;

private:
    std::shared_ptr<IDocument> m_document;
};

} // namespace bvx
