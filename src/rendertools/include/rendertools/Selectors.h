// Selectors: apply a filtered pick to the selection and let the overlay renderers react.
#pragma once

#include "rendertools/rendertools_export.h"

#include "rendermodel/ISelector.h"

#include <memory>

namespace bvxsg {
class SCPmi;
class SCSceneRT;
}
namespace bvxgl {
class SCRenderer;
}

namespace bvxglutils {

// Selects the picked graphics. Without Ctrl (KEYFLAG_CONTROL in the modifiers) the pick
// replaces the selection; with Ctrl each picked entity is toggled: added when it was not
// selected, taken out when it was.
class RENDERTOOLS_API GraphicsSelector : public bvxgl::ISelector
{
public:
    GraphicsSelector(std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCSceneRT> rt,
                     std::shared_ptr<bvxgl::SCRenderer> renderer);
    GraphicsSelector(const GraphicsSelector&);
    GraphicsSelector& operator=(const GraphicsSelector&);
    ~GraphicsSelector() override;

    void apply(unsigned int modifiers, const bvxgl::FilterResult& result) override;

protected:
    // Which associated entities SelectionUtils::seperate brings along.
    virtual unsigned char separationMask(int renderMode) const;

    std::shared_ptr<bvxsg::SCPmi> m_pmi;
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
    std::shared_ptr<bvxgl::SCRenderer> m_renderer;
};

// As GraphicsSelector, and brings along every entity the PMI tables associate with the
// selection.
class RENDERTOOLS_API AssociationSelector : public GraphicsSelector
{
public:
    AssociationSelector(std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCSceneRT> rt,
                        std::shared_ptr<bvxgl::SCRenderer> renderer);
    AssociationSelector(const AssociationSelector&);
    AssociationSelector& operator=(const AssociationSelector&);
    ~AssociationSelector() override;

protected:
    unsigned char separationMask(int renderMode) const override;
};

} // namespace bvxglutils
