// A stored dimension attached to two model entities, laid out again while its label is
// dragged: which routine serves which pair of entity kinds, and the routines that measure the
// pair again and hand its two points to the dimension builders.
#pragma once

#include "DimensionBuilders.h"

namespace bvxmarkup {

enum class Relayout { None, P2P, Edges, Faces, FaceEdge, PointEdge, PointFace };

// The routine for the kinds of the first and second attached entity under the snapping filter.
Relayout relayoutRoutine(int first, int second, unsigned short entityFilter);

// Runs the routine for the markup's two attached entities. abort clears the picks of the drag.
// Answers the routine that ran.
Relayout relayoutPair(const BuilderContext& context, unsigned short entityFilter, const MarkupPtr& markup, int x,
                      int y, bool preview);

// One attached entity: an edge measured again (a circle as a radius, a straight edge between its
// ends), or a stored markup laid out again by its kind. False when nothing was laid out.
bool relayoutSingle(const BuilderContext& context, const MarkupPtr& markup, int x, int y, bool preview);

} // namespace bvxmarkup
