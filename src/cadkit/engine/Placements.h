// The placements of a STEP assembly's parts, bound before the engine's assembly transfer. The
// engine's transfer of one placement (a next assembly usage) looks for its representation
// relationship, its part and its transformation through every entity that shares the part's and
// the assembly's representations, and walks every item of both: a part placed N times costs the
// square of N. Here the links are gathered in one pass over the file, each part definition is
// transferred once by the engine's own part transfer, and each placement is bound to the part's
// shape moved as the engine's transfer would move it; the engine's transfer then finds them done.
// Engine headers: kit sources only.
#pragma once

#include "cadkit/engine/ProgressRelay.h"

#include <XSControl_WorkSession.hxx>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace bvxcad::engine {

// Whether STEP reads bind placements here (the default) or leave them all to the engine's own
// transfer; and how many the last STEP read bound.
void setStepPlacementsBound(bool bound);
std::size_t lastStepPlacementsBound();

struct BoundPlacements {
    std::size_t bound = 0;  // placements bound; the others are left to the engine's transfer
    bool cancelled = false; // a cancel ended the binding
};

class PlacementLinks;

// The placements of a parsed STEP file, their links gathered in one pass.
class StepPlacements {
public:
    explicit StepPlacements(const Handle(XSControl_WorkSession) & session);
    ~StepPlacements();
    StepPlacements(const StepPlacements&) = delete;
    StepPlacements& operator=(const StepPlacements&) = delete;

    // How many occurrences the file's assembly trees place (at least; parts placed nowhere are
    // not counted), up to `cap` + 1: known before any shape is transferred.
    std::uint64_t occurrences(std::uint64_t cap) const;

    // Binds the placements in the session's transfer process, from progress fraction `from` to
    // `to`. A placement is left to the engine's own transfer when its links are anything but the
    // plain form (one shape representation relationship stating the part's and the assembly's
    // representations each held by one shape definition, with placements that belong to them),
    // when the file's settings make the transfer of assemblies other than the default, or when
    // the engine fails on its part. `lengthUnitMm`: the document's length unit, which the
    // transfer gives the parsed model.
    BoundPlacements bind(double lengthUnitMm, ProgressRelay& progress, double from, double to);

private:
    Handle(XSControl_WorkSession) m_session;
    std::unique_ptr<PlacementLinks> m_links;
};

} // namespace bvxcad::engine
