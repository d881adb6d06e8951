#include "framework/imp/CopyDocument.h"

#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"

namespace bvximp {

void copy(std::shared_ptr<bvx::IDocument> source, std::shared_ptr<bvx::IDocument> target, bool skipRuntime)
{
    if (!source || !target || source == target)
        return;
    for (const auto& schema : *source) {
        const short type = schema->type();
        if (skipRuntime && (type == bvxsg::SID_SCENE_RT || type == bvxsg::SID_RENDERER))
            continue;
        target->setSchema(type, schema);
    }
}

} // namespace bvximp
