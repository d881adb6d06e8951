#include "renderer/manip/SectionActivator.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/ClipManipulator.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "datatools/ProfileUtils.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"

#include <utility>

namespace bvxgl {

SectionActivator::SectionActivator(std::shared_ptr<SCRenderer> renderer, std::shared_ptr<bvxsg::SCPmi> pmi)
    : m_renderer(std::move(renderer)), m_pmi(std::move(pmi))
{
}
SectionActivator::SectionActivator(const SectionActivator&) = default;
SectionActivator& SectionActivator::operator=(const SectionActivator&) = default;
SectionActivator::~SectionActivator() = default;

bool SectionActivator::execute(const int& index)
{
    if (!m_renderer || !m_pmi)
        return false;
    const ManipulatorSet manipulators = m_renderer->manipulators;  // the calls may change the set
    for (const auto& m : manipulators) {
        auto* clip = dynamic_cast<ClipManipulator*>(m.get());
        if (!clip)
            continue;
        if (index >= 0 && index < m_pmi->sections.size() && m_pmi->sections.getValue(index))
            clip->setClipType(SCClipping::SECTION, m_pmi->sections.getValue(index));
        else
            clip->init();
    }
    return true;
}

BasicClipProfiler::BasicClipProfiler(std::shared_ptr<bvx::IDocument> document, const float& tolerance)
    : m_document(std::move(document)), m_tolerance(tolerance)
{
}
BasicClipProfiler::BasicClipProfiler(const BasicClipProfiler&) = default;
BasicClipProfiler& BasicClipProfiler::operator=(const BasicClipProfiler&) = default;
BasicClipProfiler::~BasicClipProfiler() = default;

bool BasicClipProfiler::create(std::shared_ptr<bvxsg::IPairFunctor> filter)
{
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping || !rt || rt->mesh.rows.empty())
        return false;
    // The profile lists only: the selected profile and the first pick name stay.
    clipping->profileRecords.clear();
    clipping->profilePoints.clear();
    clipping->profileSegments.clear();
    clipping->profilePrimitives.clear();
    clipping->planeHierarchy.clear();
    clipping->profiledPlanes.clear();
    bool produced = false;
    for (std::size_t i = 0; i < clipping->planes.size(); ++i) {
        const auto& plane = clipping->planes[i];
        if (res && !res->meshPrimitives.empty())
            bvxsgutils::ProfileUtils::intersect(res, rt, plane, m_tolerance, filter, m_points, m_indices);
        else if (scene && !scene->meshes.empty())
            bvxsgutils::ProfileUtils::intersect(scene, rt, plane, m_tolerance, filter, m_points, m_indices);
        clipping->profilePoints.push_back(m_points);
        clipping->profileSegments.push_back(m_indices);
        if (!m_points.empty() && !m_indices.empty()) {
            produced = true;
            bvxsg::PrimitiveInfo primitive;
            primitive.mode = bvxsg::PrimitiveInfo::MODE_LINES;
            primitive.first = 0;
            primitive.count = static_cast<int>(m_indices.size());
            const int key = clipping->profilePrimitives.size();
            clipping->planeHierarchy.addChild(static_cast<int>(i), key);
            clipping->profiledPlanes.insert(static_cast<int>(i));
            clipping->profilePrimitives.insert(primitive);
        }
        m_points.clear();
        m_indices.clear();
    }
    return produced;
}

} // namespace bvxgl
