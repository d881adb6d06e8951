// Drag functor of a translation arrow of the triad: turns a mouse step into a move along the
// arrow.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/Functors.h"
#include "triadtools/triadtools_export.h"

#include <memory>

namespace bvx {
class IDocument;
}

namespace bvxglutils {

// Measures the step on the plane that holds the axis through the triad's origin and faces the
// viewer; the delta moves along the axis between the feet of the two hits.
class TRIADTOOLS_API LinearTranslator : public bvxgl::IMoveFunctor
{
public:
    // axis: the direction of the grabbed arrow, in world space.
    LinearTranslator(const std::shared_ptr<bvx::IDocument>& document,
                     const bvxmath::Tuple<float, 3>& axis);
    LinearTranslator(const LinearTranslator&);
    LinearTranslator& operator=(const LinearTranslator&);
    ~LinearTranslator() override;

    // The delta of the step from one window pixel to the next. Always true (the triad
    // follows). The identity when either pick ray misses the drag plane (also when the view
    // looks along the axis) or the document has no triad or view.
    bool execute(const bvxmath::Tuple<int, 2>& from, const bvxmath::Tuple<int, 2>& to,
                 bvxmath::Tuple<float, 16>& delta) override;

private:
    bvxmath::Tuple<float, 3> m_axis;
    std::shared_ptr<bvx::IDocument> m_document;
};

} // namespace bvxglutils
