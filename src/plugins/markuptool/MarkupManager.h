// Keeps one copy of a stored markup while it is dragged, so that Escape can put it back.
#pragma once

#include "MarkupFields.h"

namespace bvxmarkup {

class MarkupManager
{
public:
    MarkupManager();

    // Copies the markup, its lines and fills included, unless a copy is already held (the
    // copy is the state at the start of the drag).
    void store(const MarkupPtr& markup);
    // Puts the held copy back into the markup; nothing without a copy.
    void restore(const MarkupPtr& markup);
    void discard();
    bool isHolding() const { return m_holding; }
    bool isCopyMoving() const { return m_copy && fields::moving(*m_copy); }

private:
    MarkupPtr m_copy;
    bool m_holding = false;
};

// Copies every value of from into to; to gets its own polyline and mesh with from's content.
void copyMarkup(const bvxgl::MeasureRT& from, bvxgl::MeasureRT& to);

} // namespace bvxmarkup
