// GD&T annotations (balloon, datum feature, datum target, feature control frame) and the
// circle and rectangle sketches as stored markups, kept the way notes are: the record holds the
// texts and lines that draw it, laid out in its annotation plane, and is filed as a PMI of its
// kind in the active model view (or a new one). The entity of the kind asks its dialog and lays
// the annotation out; a stored one is laid out again where it is dragged and asked again when
// it is edited, with what it answered before.
//
// Points of an annotation record: 0 the anchor (the picked point; a sketch's centre or first
// corner), 1 where it was placed (the leader's end; a sketch's point under the pointer).
#pragma once

#include "MarkupEntities.h"

#include <memory>
#include <utility>
#include <vector>

namespace bvx {
class IUpdater;
}
namespace bvxgl {
class IRendererFactory;
}

namespace bvxmarkup {

// The annotation kind a manipulator mode makes (2 balloon, 4 datum feature, 5 datum target,
// 8 feature control frame, 6 circle, 7 rectangle); -1 for other modes.
int annotationKindOfMode(int mode);
// The entity kind of an annotation kind (2, 4, 5 or 8); -1 for sketches and other kinds.
int entityKindOf(int kind);

struct AnnotationContext {
    std::shared_ptr<bvx::IDocument> document;
    std::shared_ptr<bvxgl::IRendererFactory> factory;
    std::shared_ptr<bvx::IUpdater> updater;
    EntityDialogs dialogs;
};

// What the stored annotations answered, by record: the records themselves hold only what
// draws them.
class AnnotationContents {
public:
    // Null when the record has none.
    const EntityContent* find(const MarkupPtr& record) const;
    void set(const MarkupPtr& record, const EntityContent& content);

private:
    std::vector<std::pair<std::weak_ptr<bvxgl::MeasureRT>, EntityContent>> m_contents;
};

// A new, empty annotation record of the kind anchored at anchor in the plane, attached to pick.
MarkupPtr newAnnotation(const std::shared_ptr<bvx::IDocument>& document, int kind, const Vec3& anchor,
                        const Plane& plane, const Pick& pick);

// Lays the GD&T annotation out with its leader (or, for a datum feature, its symbol) ending at
// p: its texts, lines and point 1. False when its entity cannot draw it.
bool layOutAnnotation(const AnnotationContext& context, const MarkupPtr& record, const EntityContent& content,
                      const Vec3& p);

// A new GD&T annotation placed at p: the entity's dialog (at the dialog point), the layout, the
// colour, and the record appended to the markup list and filed as PMI. False, with nothing
// changed, on Cancel.
bool createAnnotation(const AnnotationContext& context, const MarkupPtr& record, const Vec3& p,
                      const DialogPoint& point, const DialogLimits& limits, EntityContent& content);
// A stored GD&T annotation's dialog again, opened with content; on OK laid out anew where it
// stands, in the new colour. The PMI keeps its key and name.
bool editAnnotation(const AnnotationContext& context, const MarkupPtr& record, const DialogPoint& point,
                    const DialogLimits& limits, EntityContent& content);
// A new sketch of the shape: the record appended and filed as PMI ("Circle" or "Rectangle").
void fileSketch(const AnnotationContext& context, const MarkupPtr& record,
                const std::shared_ptr<bvxsg::Polyline>& shape, const Vec3& last);

// Moves a stored sketch by delta from where it was when the drag began (from: its copy then).
void translateSketch(const MarkupPtr& record, const bvxgl::MeasureRT& from, const Vec3& delta);

} // namespace bvxmarkup
