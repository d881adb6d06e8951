// The STEP transfer of an assembly's part definitions on several cores. The engine's transfer of
// one session runs on one thread; once the file is parsed, forked workers share the parsed file
// copy-on-write, each transfers a share of the leaf parts' shape representations (or of the
// solids of a flat compound, one part's shape of many solids) through the same transfer process
// as the reader's own, and hands back what every entity it transferred became (binary B-rep in a
// memory file). The reader binds those results in its own transfer process before its transfer,
// which then finds those representations and solids done, so names, colours, layers, GD&T and
// views are read from them as from shapes transferred here. Engine headers: kit sources only.
#pragma once

#include "cadkit/engine/Healing.h"
#include "cadkit/engine/Loaders.h"

#include <NCollection_DataMap.hxx>
#include <NCollection_Map.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>
#include <XSControl_WorkSession.hxx>

#include <cstdint>

namespace bvxcad::engine {

// How many workers transfer a STEP file's parts: 1 (the default) transfers on the reader's own
// thread, 0 takes as many workers as there are cores when the file is large enough for it to
// pay, N > 1 takes up to N workers whatever the file's size.
void setStepTransferWorkers(int workers);
int stepTransferWorkers();
// How many workers transferred the last STEP read's parts (0: none, the reader did), and how
// many of its parts the mesher found meshed by them.
int lastStepTransferWorkers();
int lastStepPartsMeshedInWorkers();
void noteStepPartsMeshedInWorkers(int parts);

// What the workers meshed: each part representation on its own box, or the solids of a flat
// compound together on the box of them all, as the reader's mesher would mesh the part they make
// up. A part whose shape is one of `parts` (or, for `compound`, whose faces are all of these) is
// meshed already; `troubled` holds the faces of shapes the mesher met trouble on.
struct WorkerMeshes {
    bool compound = false;
    NCollection_DataMap<Handle(TopoDS_TShape), TopoDS_Shape> parts; // representations, by their own shape
    NCollection_Map<Handle(TopoDS_TShape)> faces;
    NCollection_Map<Handle(TopoDS_TShape)> troubled;

    // Whether the workers meshed `shape` as the mesher would (and met trouble on it); when they
    // meshed some of it otherwise, that is taken off, for the mesher to mesh it as it would.
    bool take(const TopoDS_Shape& shape, bool& trouble) const;
};

struct ForkedTransfer {
    int workers = 0;        // 0: nothing was bound, the reader transfers everything itself
    std::size_t parts = 0;  // representations or solids bound
    bool cancelled = false; // the workers were ended by a cancel
};

// Transfers the parsed file's leaf part representations (or its one part's solids) in workers
// and binds their results in the session's transfer process, from progress fraction `from` to
// `to`. The healing record of
// a light reading (or none) takes what the workers' healing did. Nothing is bound when the file
// holds nothing to share out, a setting makes the transfer depend on its order, or any worker
// met something this hand-back does not carry: the reader's own transfer then does it all.
// The reader's memory limit is shared out among the workers; one that runs out of its share
// leaves the transfer to the reader, with all the memory left. A worker that crashes ends this
// process the same way. `lengthUnitMm`: the document's length unit, which the transfer gives the parsed
// model. With `meshes`, the workers also mesh what they transferred at `meshQuality` (1-3) and
// say what in `meshes`.
ForkedTransfer transferPartsInWorkers(const Handle(XSControl_WorkSession) & session, std::uintmax_t fileBytes,
                                      double lengthUnitMm, StepHealingRecord* record, ProgressRelay& progress,
                                      double from, double to, int meshQuality = 0,
                                      WorkerMeshes* meshes = nullptr);

} // namespace bvxcad::engine
