// The markup tool's names for the fields of the markup table and of a markup record: both
// classes name their fields by position, and this header is the one place that says which is
// which. Also the schema look-up every part of the tool starts with.
#pragma once

#include "data/EntityType.h"
#include "data/PairT.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "math/Tuple.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMarkup.h"

#include <memory>
#include <vector>

namespace bvxmarkup {

typedef bvxmath::Tuple<float, 3> Vec3;
typedef bvxmath::Tuple<float, 4> Plane;
typedef bvxmath::Tuple<float, 16> Matrix;
typedef bvxsg::PairT<bvxsg::EntityType, int> Pick;
typedef std::shared_ptr<bvxgl::MeasureRT> MarkupPtr;

// Pick kinds of the hover pick.
enum PickKind : int { PICK_NAMED = 1, PICK_POINT = 2, PICK_EDGE = 3, PICK_FACE = 4 };

// Kinds of markup records.
enum MarkupKind : int { KIND_NOTE = 0, KIND_POINT_LABEL = 1, KIND_LINEAR = 2, KIND_RADIAL = 8, KIND_ANGULAR = 16 };
// Kinds of the annotations laid out in their plane (their texts keep their own frames): the
// GD&T annotations, the entity kind added to KIND_LAID_OUT, and the sketches.
enum LaidOutKind : int {
    KIND_LAID_OUT = 4096,
    KIND_BALLOON = KIND_LAID_OUT + 2,
    KIND_DATUM_FEATURE = KIND_LAID_OUT + 4,
    KIND_DATUM_TARGET = KIND_LAID_OUT + 5,
    KIND_FEATURE_CF = KIND_LAID_OUT + 8,
    KIND_CIRCLE = KIND_LAID_OUT + 16,
    KIND_RECTANGLE = KIND_LAID_OUT + 17
};
inline bool isLaidOut(int kind) { return kind >= KIND_LAID_OUT; }
inline bool isSketch(int kind) { return kind == KIND_CIRCLE || kind == KIND_RECTANGLE; }

inline Pick makePick(int kind, int index) { return Pick(static_cast<bvxsg::EntityType>(kind), index); }
inline int kindOf(const Pick& p) { return static_cast<int>(p.first); }

namespace fields {

// ---- the markup table ----
// The entity under the pointer (at most one).
inline bvxgl::EntityColumn& hoverPicks(bvxgl::SCMarkup& m) { return m.secondSelection; }
// The entities picked for the markup being made, or the one stored markup being dragged.
inline bvxgl::EntityColumn& pickedEntities(bvxgl::SCMarkup& m) { return m.firstSelection; }
// The snapped point under the pointer.
inline Vec3& hoverPoint(bvxgl::SCMarkup& m) { return m.point; }
// Where the leader's entities were picked; entry 0 is the anchor.
inline std::vector<Vec3>& leaderPoints(bvxgl::SCMarkup& m) { return m.pickedPoints; }
inline std::vector<Vec3>& auxPoints(bvxgl::SCMarkup& m) { return m.items; }
// The value a new markup starts with (0 when a creation starts).
inline int& measuredValue(bvxgl::SCMarkup& m) { return m.number; }
inline Plane& annotationPlane(bvxgl::SCMarkup& m) { return m.plane; }
inline int& pickSize(bvxgl::SCMarkup& m) { return m.count; }
// The stored markups in creation order.
inline std::vector<MarkupPtr>& markupList(bvxgl::SCMarkup& m) { return m.markups; }
// Stored markups by overlay pick name (rebuilt by every pick pass).
inline bvxgl::MeasureMap& markupsByName(bvxgl::SCMarkup& m) { return m.markupsById; }
// Colour index -> positions in the markup list.
inline bvxsg::Hierarchy& colourHierarchy(bvxgl::SCMarkup& m) { return m.markupHierarchy; }
inline std::vector<Plane>& palette(bvxgl::SCMarkup& m) { return m.quadruples; }
// The preview renderers of the markup being made.
inline std::shared_ptr<bvxgl::IRenderer>& previewPolyline(bvxgl::SCMarkup& m) { return m.tmpRenderers[0]; }
inline std::shared_ptr<bvxgl::IRenderer>& previewMesh(bvxgl::SCMarkup& m) { return m.tmpRenderers[1]; }
inline std::shared_ptr<bvxgl::IRenderer>& previewText(bvxgl::SCMarkup& m) { return m.tmpRenderers[2]; }

// ---- a markup record ----
inline int markupKind(const bvxgl::MeasureRT& r) { return static_cast<int>(r.type); }
// Being dragged: not drawn by the stored-markup passes.
inline bool& moving(bvxgl::MeasureRT& r) { return r.preview; }
inline bool moving(const bvxgl::MeasureRT& r) { return r.preview; }
inline int& colourIndex(bvxgl::MeasureRT& r) { return r.index; }
inline int colourIndex(const bvxgl::MeasureRT& r) { return r.index; }
// Scale of the text height; 0 reads as 1.
inline float& textSize(bvxgl::MeasureRT& r) { return r.secondValue; }
inline float textFactor(const bvxgl::MeasureRT& r) { return r.secondValue == 0.0f ? 1.0f : r.secondValue; }
inline bvxgl::EntityColumn& attachedEntities(bvxgl::MeasureRT& r) { return r.m_entities; }
inline std::vector<int>& attachedNodes(bvxgl::MeasureRT& r) { return r.m_nodes; }
inline std::vector<Vec3>& markerPoints(bvxgl::MeasureRT& r) { return r.m_markers; }

} // namespace fields
} // namespace bvxmarkup
