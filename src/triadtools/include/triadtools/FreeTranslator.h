// Drag functor of the free-drag ball of the triad: turns a mouse step into a move parallel to
// the screen.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/Functors.h"
#include "triadtools/triadtools_export.h"

#include <memory>

namespace bvx {
class IDocument;
}

namespace bvxglutils {

// Measures the step on the plane through the triad's origin facing the first pick ray; the delta
// moves from one hit to the other.
class TRIADTOOLS_API FreeTranslator : public bvxgl::IMoveFunctor
{
public:
    explicit FreeTranslator(const std::shared_ptr<bvx::IDocument>& document);
    FreeTranslator(const FreeTranslator&);
    FreeTranslator& operator=(const FreeTranslator&);
    ~FreeTranslator() override;

    // The delta of the step from one window pixel to the next. Always true (the triad
    // follows). The identity when the document has no triad or view.
    bool execute(const bvxmath::Tuple<int, 2>& from, const bvxmath::Tuple<int, 2>& to,
                 bvxmath::Tuple<float, 16>& delta) override;

private:
    std::shared_ptr<bvx::IDocument> m_document;
};

} // namespace bvxglutils
