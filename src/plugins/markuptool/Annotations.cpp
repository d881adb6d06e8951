/*
 * Creates, lays out, edits and files markup annotations. A record starts in newAnnotation with its
 * anchor, plane and pick; createAnnotation then asks for the content in a dialog, has
 * layOutAnnotation write texts and lines into the record, files it as PMI and colours it.
 * editAnnotation repeats the dialog and layout on an existing record without filing it again.
 * Circles and rectangles skip the dialog: fileSketch takes their finished polyline. Throughout,
 * points[0] of a record is the anchor and points[1] the position it was last laid out at or drawn
 * to.
 */
#include "Annotations.h"

#include "MarkupGeometry.h"
#include "framework/SchemaOf.h"

#include "renderer/measure/MarkupPmi.h"
#include "renderer/measure/NodeFinder.h"

#include "data/PMI.h"
#include "data/Polyline.h"
#include "framework/IUpdater.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/VecOps.h"

#include <algorithm>

namespace bvxmarkup {

using namespace bvxglutils::vec;

// A mode that places no annotation, such as 3, gives -1. That is no kind, and newAnnotation casts
// its kind unchecked, so callers have to sort it out first.
int annotationKindOfMode(int mode)
{
    switch (mode) {
    case 2: return KIND_BALLOON;
    case 4: return KIND_DATUM_FEATURE;
    case 5: return KIND_DATUM_TARGET;
    case 8: return KIND_FEATURE_CF;
    case 6: return KIND_CIRCLE;
    case 7: return KIND_RECTANGLE;
    default: return -1;
    }
}

int entityKindOf(int kind)
{
    switch (kind) {
    case KIND_BALLOON:
    case KIND_DATUM_FEATURE:
    case KIND_DATUM_TARGET:
    // The subtraction works only while these kinds follow KIND_LAID_OUT in the same order and
    // spacing as the entity kinds. Circles and rectangles fall to -1, which makes layOutAnnotation
    // refuse them.
    case KIND_FEATURE_CF: return kind - KIND_LAID_OUT;
    default: return -1;
    }
}

// The result points into the table, so use it before the next call of set, which may erase or move
// entries.
const EntityContent* AnnotationContents::find(const MarkupPtr& record) const
{
    // Without the expired test a null record would match the entry of a deleted one, since lock()
    // gives null there too.
    for (const auto& entry : m_contents)
        if (!entry.first.expired() && entry.first.lock() == record)
            return &entry.second;
    return nullptr;
}

void AnnotationContents::set(const MarkupPtr& record, const EntityContent& content)
{
    // Records no longer held (deleted annotations, another document's) go first.
    m_contents.erase(std::remove_if(m_contents.begin(), m_contents.end(),
                                    [](const auto& entry) { return entry.first.expired(); }),
                     m_contents.end());
    // An existing entry is overwritten, which keeps one entry per record and lets find stop at its
    // first match.
    for (auto& entry : m_contents)
        if (entry.first.lock() == record) {
            entry.second = content;
            return;
        }
    m_contents.emplace_back(record, content);
}

MarkupPtr newAnnotation(const std::shared_ptr<bvx::IDocument>& document, int kind, const Vec3& anchor,
                        const Plane& plane, const Pick& pick)
{
    auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    const int save = measure ? measure->m_saveMode : bvxgl::SAVE_MEASURE;
    auto record = std::make_shared<bvxgl::MeasureRT>(static_cast<bvxgl::MeasureRT::MType>(kind),
                                                     static_cast<bvxgl::SaveMode>(save));
    record->m_polyline = std::make_shared<bvxsg::Polyline>();
    // Both points start at the anchor, and layout later replaces the second.
    record->points = {anchor, anchor};
    record->plane = plane;
    record->value = 0.0f;
    // A second member of -1 means nothing was picked, so the record stays unattached.
    if (pick.second != -1)
        fields::attachedEntities(*record).insert(pick);
    return record;
}

// The record is written only after the shape has been made, so a false return leaves it unchanged.
bool layOutAnnotation(const AnnotationContext& context, const MarkupPtr& record, const EntityContent& content,
                      const Vec3& p)
{
    const int kind = record ? entityKindOf(fields::markupKind(*record)) : -1;
    if (kind == -1 || record->points.empty())
        return false;
    const Vec3 anchor = record->points.front();
    // The datum symbol stands where it is placed, a line running from it to the picked face.
    const bool datum = kind == ENTITY_DATUM_FEATURE;
    std::shared_ptr<IMarkup> entity;
    createMarkupEntity(entity, context.factory, context.document, datum ? p : anchor, record->plane, &kind, 0,
                       context.dialogs);
    if (!entity)
        return false;
    auto renderer = bvx::schema<bvxgl::SCRenderer>(context.document);
    EntityShape out;
    if (!entity->shape(content, p,
                       computePlaneFrameMatrix(renderer ? renderer->camera : nullptr, record->plane, p), out))
        return false;
    // A symbol placed exactly on its anchor gets no line, which would have zero length.
    if (datum && distance(anchor, p) > 0.0f) {
        auto& line = *out.polyline;
        // starts holds the index where each run of points begins, closed by the total count. With
        // 4 points and starts {0, 4} the 4 already opens the new run, and the two added points
        // make it {0, 4, 6}. With {0} alone the 4 is added first, otherwise the line would join
        // the run before it.
        if (line.starts.empty() || line.starts.back() != static_cast<int>(line.points.size()))
            line.starts.push_back(static_cast<int>(line.points.size()));
        line.points.push_back(anchor);
        line.points.push_back(p);
        line.starts.push_back(static_cast<int>(line.points.size()));
    }
    record->m_texts = out.texts;
    record->m_polyline = out.polyline;
    // The content holds the font size in tenths: 35 becomes a text size of 3.5.
    fields::textSize(*record) = static_cast<float>(content.fontSize) / 10.0f;
    if (record->points.size() < 2)
        record->points.resize(2);
    record->points[1] = p;
    return true;
}

namespace {

// Used for its dialog only, so it stands at the anchor for datum symbols too; layOutAnnotation
// makes its own entity for the shape. The record must have at least one point, which both callers
// check.
std::shared_ptr<IMarkup> entityOf(const AnnotationContext& context, const MarkupPtr& record)
{
    const int kind = entityKindOf(fields::markupKind(*record));
    std::shared_ptr<IMarkup> entity;
    createMarkupEntity(entity, context.factory, context.document, record->points.front(), record->plane,
                       &kind, 0, context.dialogs);
    return entity;
}

// The record appended to the markup list and filed as PMI of the type and name: in the active
// model view, or in a new one.
void fileRecord(const AnnotationContext& context, const MarkupPtr& record, int type, const std::wstring& name)
{
    auto schema = bvx::schema<bvxgl::SCMarkup>(context.document);
    if (!schema)
        return;
    bvxgl::NodeFinder::createNodeAssociation(context.document, record);
    fields::markupList(*schema).push_back(record);
    const auto& attached = fields::attachedEntities(*record);
    // An unattached record is passed on with -1, the same mark for no pick that newAnnotation
    // tests.
    const Pick pick = attached.empty() ? makePick(0, -1) : attached.getValue(0);
    bvxgl::fileMarkupPmi(context.document, context.factory, context.updater,
                         static_cast<bvxsg::PMI::PMIType>(type), name, pick, markupText(136, L"View_"));
}

} // namespace

bool createAnnotation(const AnnotationContext& context, const MarkupPtr& record, const Vec3& p,
                      const DialogPoint& point, const DialogLimits& limits, EntityContent& content)
{
    // The markup schema is checked before the dialog opens, because fileRecord would return
    // without filing if it were missing.
    if (!record || record->points.empty() || !bvx::schema<bvxgl::SCMarkup>(context.document))
        return false;
    std::shared_ptr<IMarkup> entity = entityOf(context, record);
    if (!entity)
        return false;
    // The answer is kept apart until dialog and layout have both succeeded, so a cancelled dialog
    // leaves the caller's content as it was.
    EntityContent answer;
    if (!entity->ask(point, limits, answer) || !layOutAnnotation(context, record, answer, p))
        return false;
    content = answer;
    fileRecord(context, record, entityKindOf(fields::markupKind(*record)), answer.name);
    assignColour(context.document, record, answer.colour);
    return true;
}

bool editAnnotation(const AnnotationContext& context, const MarkupPtr& record, const DialogPoint& point,
                    const DialogLimits& limits, EntityContent& content)
{
    if (!record || record->points.size() < 2)
        return false;
    std::shared_ptr<IMarkup> entity = entityOf(context, record);
    if (!entity)
        return false;
    // The dialog gets a copy of the present content, and the caller's own is replaced only at the
    // end.
    EntityContent answer = content;
    if (!entity->ask(point, limits, answer))
        return false;
    // The PMI keeps its name: the dialog's name is not changed by an edit.
    answer.name = content.name;
    // Laying out at the stored second point keeps the annotation where it is.
    if (!layOutAnnotation(context, record, answer, record->points[1]))
        return false;
    content = answer;
    assignColour(context.document, record, answer.colour);
    return true;
}

void fileSketch(const AnnotationContext& context, const MarkupPtr& record,
                const std::shared_ptr<bvxsg::Polyline>& shape, const Vec3& last)
{
    if (!record || !shape)
        return;
    // The polyline is shared with the caller, not copied.
    record->m_polyline = shape;
    if (record->points.size() < 2)
        record->points.resize(2);
    record->points[1] = last;
    const bool circle = fields::markupKind(*record) == KIND_CIRCLE;
    fileRecord(context, record, 2, circle ? markupText(108, L"Circle") : markupText(109, L"Rectangle"));
    // Drawn in the dialogs' first colour, black.
    assignColour(context.document, record, Plane(0, 0, 0, 1));
}

// Moves are measured from the unchanged state in from, so delta is the whole distance since the
// start and repeated calls do not add up. For x = 1, a delta of 2 gives 3, and a following delta
// of 3 gives 4, not 6.
void translateSketch(const MarkupPtr& record, const bvxgl::MeasureRT& from, const Vec3& delta)
{
    if (!record || !from.m_polyline)
        return;
    // The copy keeps the points of from in place, as the record may share its polyline.
    auto moved = std::make_shared<bvxsg::Polyline>(*from.m_polyline);
    for (Vec3& q : moved->points)
        q = q + delta;
    record->m_polyline = moved;
    record->points = from.points;
    for (Vec3& q : record->points)
        q = q + delta;
}

} // namespace bvxmarkup
