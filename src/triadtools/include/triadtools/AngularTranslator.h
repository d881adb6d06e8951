// Drag functor of a rotation ring of the triad: turns a mouse step into a rotation.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/Functors.h"
#include "triadtools/triadtools_export.h"

#include <memory>

namespace bvx {
class IDocument;
}

namespace bvxglutils {

// Measures the step on the plane through the triad's origin perpendicular to the axis; the delta
// turns about the axis through the coordinate origin by the angle between the two hits seen from
// the triad's origin. The triad itself does not follow a rotation step.
class TRIADTOOLS_API AngularTranslator : public bvxgl::IMoveFunctor
{
public:
    // axis: the rotation axis of the grabbed ring, in world space.
    AngularTranslator(const std::shared_ptr<bvx::IDocument>& document,
                      const bvxmath::Tuple<float, 3>& axis);
    AngularTranslator(const AngularTranslator&);
    AngularTranslator& operator=(const AngularTranslator&);
    ~AngularTranslator() override;

    // The delta of the step from one window pixel to the next. Always false (the triad does
    // not follow), and the triad's moved flag is cleared. The identity when either pick ray
    // misses the drag plane or the document has no triad or view.
    bool execute(const bvxmath::Tuple<int, 2>& from, const bvxmath::Tuple<int, 2>& to,
                 bvxmath::Tuple<float, 16>& delta) override;

private:
    bvxmath::Tuple<float, 3> m_axis;
    std::shared_ptr<bvx::IDocument> m_document;
};

} // namespace bvxglutils
