#include "framework/imp/CopyDocument.h"

#include "data/SCAnimation.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCFeatures.h"
#include "data/SCInfo.h"
#include "data/SCLayer.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCScene2D.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCTempGraphics.h"
#include "data/SCView.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"

#include <vector>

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

bool isRenderTable(short type)
{
    switch (type) {
    case bvxsg::SID_SCENE_RT:
    case bvxsg::SID_RENDERER:
    case bvxsg::SID_MEASURE:
    case bvxsg::SID_STRIP_RENDERER:
    case bvxsg::SID_LIST_RENDERER:
    case bvxsg::SID_CLIPPING:
    case bvxsg::SID_RENDER_INFRA:
    case bvxsg::SID_TRIAD:
    case bvxsg::SID_MARKUP:
    case bvxsg::SID_RENDERER_2D:
        return true;
    default:
        return false;
    }
}

namespace {

template <class T>
bool copyAs(const std::shared_ptr<bvxsg::Schema>& schema, std::shared_ptr<bvxsg::Schema>& out)
{
    if (const auto* table = dynamic_cast<const T*>(schema.get())) {
        out = std::make_shared<T>(*table);
        return true;
    }
    return false;
}

std::shared_ptr<bvxsg::Schema> copyOf(const std::shared_ptr<bvxsg::Schema>& schema)
{
    std::shared_ptr<bvxsg::Schema> out;
    copyAs<bvxsg::SCSceneRes>(schema, out) || copyAs<bvxsg::SCSceneTopo>(schema, out) ||
        copyAs<bvxsg::SCScene>(schema, out) || copyAs<bvxsg::SCPmi>(schema, out) ||
        copyAs<bvxsg::SCInfo>(schema, out) || copyAs<bvxsg::SCAttributes>(schema, out) ||
        copyAs<bvxsg::SCExtFile>(schema, out) || copyAs<bvxsg::SCLayer>(schema, out) ||
        copyAs<bvxsg::SCTempGraphics>(schema, out) || copyAs<bvxsg::SCView>(schema, out) ||
        copyAs<bvxsg::SCAnimation>(schema, out) || copyAs<bvxsg::SCFeatures>(schema, out) ||
        copyAs<bvx2d::SCScene2D>(schema, out);
    return out ? out : schema;
}

template <class Take>
void carry(const std::shared_ptr<bvx::IDocument>& source, const std::shared_ptr<bvx::IDocument>& target, Take take)
{
    if (!source || !target || source == target)
        return;
    std::vector<std::shared_ptr<bvxsg::Schema>> tables;
    for (const auto& schema : *source)
        if (schema && !isRenderTable(schema->type()))
            tables.push_back(schema);
    for (const auto& schema : tables)
        target->setSchema(schema->type(), take(schema));
}

} // namespace

void copyTables(const std::shared_ptr<bvx::IDocument>& source, const std::shared_ptr<bvx::IDocument>& target)
{
    carry(source, target, &copyOf);
}

void moveTables(const std::shared_ptr<bvx::IDocument>& source, const std::shared_ptr<bvx::IDocument>& target)
{
    carry(source, target, [](const std::shared_ptr<bvxsg::Schema>& s) { return s; });
    if (source && target && source != target)
        source->clear();
}

} // namespace bvximp
