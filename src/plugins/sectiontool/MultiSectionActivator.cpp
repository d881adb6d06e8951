#include "MultiSectionActivator.h"

#include "MultiClipManipulator.h"
#include "SectionTriad.h"
#include "framework/SchemaOf.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"

namespace bvxsection {

bool MultiSectionActivator::execute(const int& index)
{
    if (!m_document)
        return false;
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (!renderer)
        return true;
    for (const auto& m : renderer->manipulators) {
        auto clip = std::dynamic_pointer_cast<MultiClipManipulator>(m);
        if (!clip)
            continue;
        const bool stored = pmi && index != -1 && index >= 0 && index < pmi->sections.size() && pmi->sections.getValue(index);
        if (stored) {
            clip->addPlane(TYPE_CUSTOM, text(IDS_CUSTOM).c_str(), pmi->sections.getValue(index));
            resetSectionTriad(m_document);
            setTriadAxis(m_document);
            clip->orientTriad();
            clip->updateTriad();
        } else {
            clip->init();
        }
    }
    return true;
}

} // namespace bvxsection
