// Reference planes drawn in the colour and transparency of the PMI settings instead of their own
// material: a predicate keeps them out of the view's mesh pass, and a post-renderer draws the
// shown reference planes afterwards with the configured colour, blended whenever the chosen
// transparency is above 0, and gives the view its drawn bits back.
#pragma once

#include "PmiSettings.h"

#include "datatools/PairVisibility.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/Orders.h"

#include <memory>

namespace bvx {
class IDocument;
}

namespace bvxpmi {

// Mesh rows of a reference plane (a PMI of type 15 whose key the visibility bits cover) fail.
class RefPlanePairInvisibility : public bvxsgutils::PairVisibility
{
public:
    using PairVisibility::PairVisibility;
    bool apply(const int& row) const override;
};

// Mesh rows of a shown reference plane pass; rows of a hidden node, of a hidden or separated
// PMI, of other PMI kinds and of no PMI fail.
class RefPlanePairVisibility : public bvxsgutils::PairVisibility
{
public:
    using PairVisibility::PairVisibility;
    bool apply(const int& row) const override;
};

class RefPlaneRenderer : public bvxgl::IPostRenderer
{
public:
    RefPlaneRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<PMISettings> settings);
    ~RefPlaneRenderer() override;

    void render() const override;
    short order() override { return bvxgl::order::kReferencePlanes; }
    // No part in picking.
    void pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override {}
    void choose(const bvxgl::FilterResult&) const override {}

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<PMISettings> m_settings;
    std::shared_ptr<RefPlanePairVisibility> m_visibility;
};

} // namespace bvxpmi
