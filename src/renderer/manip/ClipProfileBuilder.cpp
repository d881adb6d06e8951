#include "renderer/manip/ClipProfileBuilder.h"

#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SchemaIds.h"
#include "datatools/ProfileUtils.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "rendermodel/SCClipping.h"
#include "rendertools/ClipplaneUtils.h"

#include <utility>

namespace bvxgl {

ClipProfileBuilder::ClipProfileBuilder(std::shared_ptr<bvx::IDocument> document, const float& tolerance)
    : m_document(std::move(document)), m_tolerance(tolerance)
{
}
ClipProfileBuilder::ClipProfileBuilder(const ClipProfileBuilder&) = default;
ClipProfileBuilder& ClipProfileBuilder::operator=(const ClipProfileBuilder&) = default;
ClipProfileBuilder::~ClipProfileBuilder() = default;

void ClipProfileBuilder::cut(const bvxmath::Tuple<float, 4>& plane, const std::shared_ptr<bvxsg::IPairFunctor>& filter,
                             std::vector<float>& points, std::vector<int>& indices)
{
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (res && !res->meshPrimitives.empty())
        bvxsgutils::ProfileUtils::intersect(res, rt, plane, m_tolerance, filter, points, indices);
    else if (scene && !scene->meshes.empty())
        bvxsgutils::ProfileUtils::intersect(scene, rt, plane, m_tolerance, filter, points, indices);
}

bool ClipProfileBuilder::create(std::shared_ptr<bvxsg::IPairFunctor> filter)
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping || !rt || rt->mesh.rows.empty())
        return false;
    bvxglutils::ClipplaneUtils::clearProfileLists(*clipping);
    bool produced = false;
    for (std::size_t p = 0; p < clipping->planes.size(); ++p) {
        cut(clipping->planes[p], filter, m_points, m_indices);
        if (!m_points.empty() && !m_indices.empty())
            produced = true;
        store(*clipping, static_cast<int>(p), m_points, m_indices);
        m_points.clear();
        m_indices.clear();
    }
    return produced;
}

} // namespace bvxgl
