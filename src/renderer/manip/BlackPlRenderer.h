// Print-time edges: the document's polylines (and, with list data, its texts) drawn black,
// each kind through the pair filter it had before printing (strip data included: a polyline
// the view hides is not printed).
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IOverlayRenderers.h"

#include "data/PairFunctorHelper.h"

#include <memory>

namespace bvx { class IDocument; }

namespace bvxgl {

namespace manip { struct RowRenderers; }

class RENDERER_API BlackPlRenderer : public IPostRenderer
{
public:
    // lineWidth: of the black lines, in pixels of the picture (a picture drawn larger than the
    // view passes the ratio, so that lines keep their weight on paper).
    BlackPlRenderer(std::shared_ptr<bvx::IDocument> document, bvxsg::PairFunctorHelper polylineFilter,
                    bvxsg::PairFunctorHelper textFilter, float lineWidth = 1.0f);
    BlackPlRenderer(const BlackPlRenderer&);
    BlackPlRenderer& operator=(const BlackPlRenderer&);
    ~BlackPlRenderer() override;

    void render() const override;
    short order() override;
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;

private:
    void renderPolylines(const manip::RowRenderers& renderers) const;
    void renderTexts(const manip::RowRenderers& renderers) const;

    std::shared_ptr<bvx::IDocument> m_document;
    bvxsg::PairFunctorHelper m_polylineFilter;
    bvxsg::PairFunctorHelper m_textFilter;
    float m_lineWidth;
};

} // namespace bvxgl
