#include "renderer/manip/SectionActivator.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/ClipManipulator.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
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
    : ClipProfileBuilder(std::move(document), tolerance)
{
}
BasicClipProfiler::BasicClipProfiler(const BasicClipProfiler&) = default;
BasicClipProfiler& BasicClipProfiler::operator=(const BasicClipProfiler&) = default;
BasicClipProfiler::~BasicClipProfiler() = default;

void BasicClipProfiler::store(SCClipping& clipping, int plane, std::vector<float>& points, std::vector<int>& indices)
{
    const bool loop = !points.empty() && !indices.empty();
    const int count = static_cast<int>(indices.size());
    clipping.profilePoints.push_back(std::move(points));
    clipping.profileSegments.push_back(std::move(indices));
    if (!loop)
        return;
    bvxsg::PrimitiveInfo primitive;
    primitive.mode = bvxsg::PrimitiveInfo::MODE_LINES;
    primitive.first = 0;
    primitive.count = count;
    const int key = clipping.profilePrimitives.size();
    clipping.planeHierarchy.addChild(plane, key);
    clipping.profiledPlanes.insert(plane);
    clipping.profilePrimitives.insert(primitive);
}

} // namespace bvxgl
