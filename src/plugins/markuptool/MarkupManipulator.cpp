/*
 * Turns mouse, touch and key events into markups: notes, annotations and sketches are created,
 * moved, reshaped, edited and deleted here. Pointer motion fills the hover picks in the document's
 * markup table, a release turns them into picked entities, and the next release builds the markup,
 * with previews drawn in between. m_mode selects the path: -1 is idle, where stored markups are
 * dragged or carried, and the other modes make something new. The picks live in the document and
 * the gesture flags in the object, so an exit from a mode has to clear both. init has to run
 * before events arrive, since it builds the pick filters and registers the renderers through
 * setMode.
 */
#include "MarkupManipulator.h"

#include "DimensionBuilders.h"
#include "DimensionRelayout.h"
#include "GdtDialogs.h"
#include "MarkupGeometry.h"
#include "MarkupRenderer.h"
#include "NoteEditAction.h"
#include "NoteMarkupBuilder.h"
#include "SketchMarkups.h"
#include "framework/SchemaOf.h"

#include "renderer/TempGraphicsRenderer.h"
#include "renderer/manip/PickChainSwap.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/ScreenRay.h"
#include "renderer/measure/smart/SmartMeasureManipulator.h"

#include "data/BBox.h"
#include "data/Font.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCTempGraphics.h"
#include "datatools/PairVisibility.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"
#include "math/PlaneUtils.h"
#include "math/RayUtils.h"
#include "math/TupleEqualTo.h"
#include "renderer/manip/InputFlags.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/Font.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/MarkupUtils.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/PickFilters.h"
#include "rendertools/VecOps.h"

#include <cstdlib>

namespace bvxmarkup {

using namespace bvxglutils::vec;
using bvxgl::CONSUMED;
using bvxgl::FrameStatus;
using bvxgl::NOT_CONSUMED;

namespace {
// How far the pointer goes with the button held on a label before the markup follows it: a
// hand's tremble during a click does not move the markup.
const int kDragStart = 3;
} // namespace

// These modes take two clicks: the first picks the entity referred to, the second places the
// annotation. pickAnnotationEntity and placeAnnotation handle one click each.
bool isAnnotationMode(int mode) { return mode == 2 || mode == 4 || mode == 5 || mode == 8; }
// These modes draw by press, drag and release, through startSketch, sketchShape and finishSketch.
bool isSketchMode(int mode) { return mode == 6 || mode == 7; }

// Translates the entity filter's bits to the pick canvas's flags; the groups overlap, so they are
// combined with OR. Filter 2 gives 26, filter 8 gives 25, filter 9 gives 28 | 25 = 29, and filter
// 0 gives 0.
unsigned short pickFlagsOf(unsigned short f)
{
    return static_cast<unsigned short>(((f & 1) ? 28 : 0) | ((f & (2 | 4)) ? 26 : 0) | ((f & 8) ? 25 : 0));
}

namespace {

// The document's tables, looked up again at the start of each handler instead of being kept in the
// manipulator. A table may be null, so a user tests the ones it dereferences; the shared pointers
// keep the tables alive until the handler returns.
struct Tables
{
    explicit Tables(const std::shared_ptr<bvx::IDocument>& d)
        : scene(bvx::schema<bvxsg::SCScene>(d)), res(bvx::schema<bvxsg::SCSceneRes>(d)),
          rt(bvx::schema<bvxsg::SCSceneRT>(d)),
          topo(bvx::schema<bvxsg::SCSceneTopo>(d)),
          renderer(bvx::schema<bvxgl::SCRenderer>(d)),
          markup(bvx::schema<bvxgl::SCMarkup>(d)), measure(bvx::schema<bvxgl::SCMeasure>(d)),
          info(bvx::schema<bvxsg::SCInfo>(d)), pmi(bvx::schema<bvxsg::SCPmi>(d)),
          clipping(bvx::schema<bvxgl::SCClipping>(d)),
          graphics(bvx::schema<bvxsg::SCTempGraphics>(d))
    {
    }
    std::shared_ptr<bvxsg::SCScene> scene;
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCMarkup> markup;
    std::shared_ptr<bvxgl::SCMeasure> measure;
    std::shared_ptr<bvxsg::SCInfo> info;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxgl::SCClipping> clipping;
    std::shared_ptr<bvxsg::SCTempGraphics> graphics;
};

void cleanGraphics(const Tables& t)
{
    if (t.graphics)
        t.graphics->cleanup();
}

void invalidatePick(const Tables& t)
{
    if (t.renderer && t.renderer->pickCanvas)
        t.renderer->pickCanvas->Invalidate();
}

// A key outside the container gives -1, the same value hoverPick reads as "no entry", so its
// callers need no range check of their own.
int valueAt(const bvxsg::Container<int, int>& c, int key) { return key >= 0 && key < c.size() ? c.getValue(key) : -1; }

// The record starts as a note, with the save mode of the measure table or SAVE_MEASURE when the
// document has none. The caller fills in plane, value and attachments before buildNote.
MarkupPtr newMarkup(const Tables& t)
{
    const int save = t.measure ? t.measure->m_saveMode : bvxgl::SAVE_MEASURE;
    return std::make_shared<bvxgl::MeasureRT>(static_cast<bvxgl::MeasureRT::MType>(KIND_NOTE),
                                              static_cast<bvxgl::SaveMode>(save));
}

// The stored markup a pick names, when it is shown.
MarkupPtr storedMarkup(const Tables& t, const Pick& pick)
{
    // Picks of edges, faces and points carry ids of another kind, so only a PICK_NAMED pick is
    // looked up by name. A hidden markup counts as absent, which also ends a drag of it in
    // dragMarkup.
    if (!t.markup || kindOf(pick) != PICK_NAMED)
        return nullptr;
    const auto& byName = fields::markupsByName(*t.markup);
    const auto it = byName.find(static_cast<unsigned>(pick.second));
    return it != byName.end() && it->second && it->second->shown ? it->second : nullptr;
}

} // namespace

// Two pick filters are kept apart: setMode and setFilter narrow m_highlightFilter, while
// m_labelFilter stays at 63, so stored labels are still found whatever entity types the tool is
// limited to. The snapper gets a cursor set of its own rather than this tool's.
MarkupManipulator::MarkupManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvxgl::Cursor> cursors,
                                     std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<INoteDialog> dialog)
    : bvxgl::IMarkupManipulator(cursors ? cursors : std::make_shared<bvxgl::Cursor>()), m_document(std::move(document)),
      m_rendererFactory(bvxgl::createRendererFactory()),
      m_highlightFilter(std::make_shared<bvxglutils::SmartHighlightFilter>(static_cast<bvxgl::PICKFLAGS>(63))),
      m_labelFilter(std::make_shared<bvxglutils::SmartHighlightFilter>(static_cast<bvxgl::PICKFLAGS>(63))),
      m_updater(std::move(updater)), m_dialog(std::move(dialog))
{
    bvxsg::Font face;
    face.setName(markupText(137, L"Arial Unicode MS").c_str());
    m_labelFont = std::make_shared<bvxgl::Font>(face);
    m_markupRenderer = std::make_shared<MarkupRenderer>(m_document, m_rendererFactory, m_labelFont);
    m_tempRenderer = std::make_shared<bvxgl::TempGraphicsRenderer>(m_document, m_rendererFactory);
    m_snapper = std::make_shared<bvxgl::SmartMeasureManipulator>(m_document, std::make_shared<bvxgl::Cursor>(), nullptr);
}

// Takes back the two renderers that setMode put into the document's post renderers. The document
// can outlive this tool and would otherwise go on listing them.
MarkupManipulator::~MarkupManipulator()
{
    if (auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document)) {
        renderer->postRenderers.remove(m_markupRenderer);
        renderer->postRenderers.remove(m_tempRenderer);
    }
}

unsigned short MarkupManipulator::pickFlags() const { return m_highlightFilter->flags(); }

// The visibility filters are built from the document's present PMI and runtime tables, and
// hoverPick needs them. setMode(-1) comes last and also registers the renderers.
void MarkupManipulator::init()
{
    IManipulator::init();
    const Tables t(m_document);
    m_polylinePick = std::make_shared<bvxsgutils::PolylinePickVisibility>(t.pmi, t.rt);
    m_textPick = std::make_shared<bvxsgutils::TextPickVisibility>(t.pmi, t.rt);
    m_meshPick = std::make_shared<bvxsgutils::MeshPickVisibility>(t.pmi, t.rt);
    m_anchorPoint = Vec3();
    setMode(-1);
}

// Starts a mode from a clean state: the marker size, an unfinished sketch, a carried annotation
// and a reshape are all dropped. It also sets the pick flags to 1 for mode 4 and to 63 for the
// others, while m_entityFilter stays as it was; narrower flags therefore have to be set with
// setFilter after this call.
void MarkupManipulator::setMode(const int& mode)
{
    // The picks of an annotation being made do not outlive its mode.
    if (isAnnotationMode(m_mode) || isSketchMode(m_mode) || isAnnotationMode(mode) || isSketchMode(mode))
        resetPicks();
    // Overwritten only after the test above, which needs the mode being left as well as the one
    // being entered.
    m_mode = mode;
    m_size = -1.0f;
    m_sketching = false;
    m_carried.reset();
    m_reshaped.reset();
    // Reads m_mode and the picks, so it follows their update. It also comes before the early
    // return: the prompt changes even when the document has no renderer table.
    showPrompt();
    const Tables t(m_document);
    if (!t.renderer || !t.rt)
        return;
    m_highlightFilter->set(t.rt);
    m_highlightFilter->set(static_cast<bvxgl::PICKFLAGS>(mode == 4 ? 1 : 63));
    invalidatePick(t);
    // setMode runs again after each placed annotation or sketch, so membership is tested to keep a
    // renderer from being inserted twice.
    if (!t.renderer->postRenderers.contains(m_markupRenderer))
        t.renderer->postRenderers.insert(m_markupRenderer);
    if (!t.renderer->postRenderers.contains(m_tempRenderer))
        t.renderer->postRenderers.insert(m_tempRenderer);
}

// The same filter goes to the snapper, so hovering and snapping agree on what may be picked. The
// pick canvas is invalidated only when the translated flags differ: filters 2 and 4 both give 26,
// so a switch between them keeps it.
void MarkupManipulator::setFilter(const unsigned short& filter)
{
    m_entityFilter = filter;
    const unsigned short flags = pickFlagsOf(filter);
    const unsigned short old = m_highlightFilter->flags();
    m_highlightFilter->set(static_cast<bvxgl::PICKFLAGS>(flags));
    m_snapper->setFilter(static_cast<short>(filter));
    if (flags != old)
        invalidatePick(Tables(m_document));
}

// Returns false when idle or when the cursor is missing, which tells the caller that no cursor was
// shown here.
bool MarkupManipulator::setCursor()
{
    short id = -1;
    if (m_mode == 0)
        id = 0;
    else if (m_mode == 1 || isAnnotationMode(m_mode) || isSketchMode(m_mode))
        id = 1;
    if (id < 0 || !cursors() || !cursors()->get(id))
        return false;
    return bvxgl::CursorService::show(cursors()->get(id));
}

FrameStatus MarkupManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                               int x, int y)
{
    // The press state is reset before the base class is asked, so a press consumed there cannot
    // inherit a drag or a swallowed release from the gesture before.
    m_pressedOnMarkup = false;
    m_dragging = false;
    m_swallowRelease = false;
    if (IManipulator::mouseButtonDown(status, keyFlags, button, x, y) == CONSUMED)
        return CONSUMED;
    // A finger in a mode that picks or draws is this tool's: taken here, its press does not
    // reach the touch navigation after this tool, and the view does not turn under it.
    const bool finger = button == bvxgl::BUTTON_LEFT && bvxgl::isTouchGenerated(keyFlags) && takesFinger();
    // Mouse and finger both start a sketch here, but only the finger's press is consumed; a mouse
    // press is passed on, and the later motion is consumed instead.
    if (button == bvxgl::BUTTON_LEFT && isSketchMode(m_mode)) {
        startSketch(x, y);
        return finger ? CONSUMED : NOT_CONSUMED;
    }
    if (finger)
        return CONSUMED;
    // Idle, a left press on a stored markup may start a drag of it. One being carried by the
    // click road is dragged on; another one is not taken over. A finger's drag stays the touch
    // tools' (strokes, gestures).
    if (button == bvxgl::BUTTON_LEFT && m_mode == -1 && !bvxgl::isTouchGenerated(keyFlags) &&
        !(keyFlags & (bvxgl::KEYFLAG_CONTROL | bvxgl::KEYFLAG_SHIFT))) {
        const Tables t(m_document);
        Pick pick;
        // The cheap test for an empty markup list comes first, because storedMarkupAt runs a pick
        // on the canvas.
        if (t.markup && !fields::markupList(*t.markup).empty() && storedMarkupAt(keyFlags, x, y, pick)) {
            const auto& picked = fields::pickedEntities(*t.markup);
            if (picked.empty() || (picked.size() == 1 && picked.getValue(0).first == pick.first &&
                                      picked.getValue(0).second == pick.second)) {
                // The press is only remembered here. Nothing moves until dragMarkup sees the
                // pointer pass kDragStart, so a plain click still selects.
                m_pressedOn = pick;
                m_pressedOnMarkup = true;
                m_pressX = x;
                m_pressY = y;
            }
        }
    }
    return NOT_CONSUMED;
}

bool MarkupManipulator::takesFinger() const { return isAnnotationMode(m_mode) || isSketchMode(m_mode); }

FrameStatus MarkupManipulator::OnGesturePan(FrameStatus status, int, int, int, int)
{
    // The finger's drag places or draws: the view does not pan under it. A pinch and a
    // two-finger tap pass on to the navigation.
    return takesFinger() ? CONSUMED : status;
}

// Runs a pick with the label filter and takes the first name that belongs to a shown markup,
// skipping names of other objects. When nothing matches, out is left untouched, so it may be read
// only after a true result.
bool MarkupManipulator::storedMarkupAt(unsigned int keyFlags, int x, int y, Pick& out)
{
    const Tables t(m_document);
    if (!t.renderer || !t.markup)
        return false;
    bvxgl::PickingHelper::pick(t.renderer->pickCanvas, m_labelFilter, nullptr, keyFlags, x, y,
                               fields::pickSize(*t.markup));
    for (const int name : m_labelFilter->get().objects) {
        const Pick pick = makePick(PICK_NAMED, name);
        if (storedMarkup(t, pick)) {
            out = pick;
            return true;
        }
    }
    return false;
}

// Carries on a press that began on a stored markup. The threshold is the sum of both axis
// distances: (1, 1) gives 2 and still counts as a click, (2, 1) gives 3 and starts the drag. Once
// started, the threshold is not tested again, so the markup also follows the pointer back to where
// it was pressed.
FrameStatus MarkupManipulator::dragMarkup(int x, int y)
{
    if (!m_dragging && std::abs(x - m_pressX) + std::abs(y - m_pressY) < kDragStart)
        return CONSUMED;
    const Tables t(m_document);
    // The markup may be deleted or hidden while the button is held. The press is then forgotten
    // and the motion is left to the other tools.
    if (!t.markup || !storedMarkup(t, m_pressedOn)) {
        m_pressedOnMarkup = false;
        m_dragging = false;
        return NOT_CONSUMED;
    }
    auto& picked = fields::pickedEntities(*t.markup);
    if (!m_dragging) {
        m_dragging = true;
        // The dragged markup becomes the sole pick; dropDragged moves a markup only when exactly
        // one is picked.
        picked.clear();
        picked.insert(m_pressedOn);
    }
    moveMarkup(x, y, m_pressedOn, true);
    return CONSUMED;
}

// Chooses one entity by rank: an edge before a face, a face before a named object. Edges and faces
// count only if the entity filter admits them, whereas a name is accepted under any filter. With
// names {7, 12} the result is 12, with {7} it is 7.
bool MarkupManipulator::getFilteredEntity(const bvxgl::FilterResult& result, Pick& out) const
{
    if (!result.polylines.empty() && (m_entityFilter & (1 | 2 | 4))) {
        out = makePick(PICK_EDGE, result.polylines.front());
        return true;
    }
    if (!result.meshes.empty() && (m_entityFilter & 8)) {
        out = makePick(PICK_FACE, result.meshes.front());
        return true;
    }
    if (!result.objects.empty()) {
        out = makePick(PICK_NAMED, result.objects.size() >= 2 ? result.objects[1] : result.objects[0]);
        return true;
    }
    return false;
}

// Picks under the pointer and replaces the hover picks with the result. The runtime and markup
// tables are dereferenced unchecked, so a caller tests them first, as mouseMotion and
// mouseButtonUp do.
void MarkupManipulator::hoverPick(int x, int y, unsigned int keyFlags, FrameStatus& result)
{
    const Tables t(m_document);
    if (t.renderer) {
        // The enclosing block limits the lifetime of swap to this one pick.
        bvxgl::manip::PickChainSwap swap(*t.rt, m_meshPick, m_polylinePick, m_textPick);
        bvxgl::PickingHelper::pick(t.renderer->pickCanvas, m_highlightFilter, nullptr, keyFlags, x, y,
                                   fields::pickSize(*t.markup));
    }
    auto& hover = fields::hoverPicks(*t.markup);
    // Cleared before the filter decides, so that moving off an entity leaves neither an old hover
    // pick nor an old snap marker.
    hover.clear();
    t.markup->snapMarker.reset();
    Pick pick;
    if (!getFilteredEntity(m_highlightFilter->get(), pick))
        return;
    // The event is consumed once an entity passes the filter, even if the snap below fails and no
    // hover pick is stored.
    result = CONSUMED;
    // Stores pick, hover point and marker together, so the marker shows exactly the point recorded
    // in the table.
    auto snapped = [&](const Pick& p, const Vec3& point) {
        hover.insert(p);
        fields::hoverPoint(*t.markup) = point;
        t.markup->snapMarker = m_rendererFactory->createVertexRenderer(point);
    };
    Vec3 point;
    switch (kindOf(pick)) {
    case PICK_EDGE:
        // With filter bit 1 an edge stands for a point on it: the pick is stored as PICK_POINT but
        // keeps the edge's id. If no point is found, the edge itself is hovered, provided bit 2 or
        // 4 is set and its row key is not -1. Filter 3 therefore tries the point first and falls
        // back to the edge.
        if ((m_entityFilter & 1) && m_snapper->getPointOnEdge(x, y, pick, point)) {
            snapped(makePick(PICK_POINT, pick.second), point);
        } else if ((m_entityFilter & (2 | 4)) && valueAt(t.rt->polyline.rowKeys3, pick.second) != -1) {
            hover.insert(pick);
        }
        break;
    case PICK_FACE:
        if (valueAt(t.rt->mesh.rowKeys3, pick.second) != -1)
            hover.insert(pick);
        break;
    case PICK_POINT:
        if (m_snapper->getPointOnEdge(x, y, pick, point))
            snapped(pick, point);
        break;
    case PICK_NAMED:
        // Names from firstProfileName upwards belong to clipping profiles, and -1 means there are
        // none. They are snapped to a point only when the filter is exactly 1; under another
        // filter, such as 9, the name itself is hovered.
        if (t.clipping && t.clipping->firstProfileName != -1 && pick.second >= t.clipping->firstProfileName &&
            m_entityFilter == 1) {
            if (m_snapper->getPointOnProfileEdge(x, y, pick, point))
                snapped(pick, point);
        } else {
            hover.insert(pick);
        }
        break;
    default:
        break;
    }
}

// Outlines the plane an annotation would lie in. The plane comes from the hovered entity, else
// from the first picked one, and in mode 0 from the pointer alone. The outline is sized by the
// bounds of the whole model and centred on the point under the pointer.
void MarkupManipulator::previewPlane(int x, int y)
{
    const Tables t(m_document);
    auto& hover = fields::hoverPicks(*t.markup);
    auto& picked = fields::pickedEntities(*t.markup);
    Vec3 point;
    Plane plane;
    if (!hover.empty() || !picked.empty()) {
        const Pick p = !hover.empty() ? hover.getValue(0) : picked.getValue(0);
        bvxglutils::MeasureUtils::getAnnoPlane(x, y, t.scene, t.res, t.rt, t.topo, t.renderer, p, point, plane);
    } else if (m_mode == 0) {
        bvxglutils::MeasureUtils::getAnnoPlane(x, y, t.scene, t.res, t.rt, t.topo, t.renderer, makePick(0, -1), point,
                                               plane);
    }
    if (!t.graphics)
        return;
    const bvxsg::BBox box = bvxglutils::MeasureUtils::getRootBounds(t.scene, t.res, t.info, t.topo, t.pmi, t.rt);
    const Vec3 n(plane[0], plane[1], plane[2]);
    // Emptied before the checks below, so an outline from the previous motion disappears when
    // there is no plane now. A normal of zero length stands for no plane.
    t.graphics->polylines1.clear();
    if (!box.valid || (n[0] == 0 && n[1] == 0 && n[2] == 0))
        return;
    auto mesh = std::make_shared<bvxsg::Mesh>();
    auto outline = std::make_shared<bvxsg::Polyline>();
    bvxsg::BBox around = box;
    // Moves the model's box to the annotation point without changing its size: if x runs from 0 to
    // 10 and the point is at x = 20, half is 5 and the new range is 15 to 25.
    const Vec3 half = (box.max - box.min) * 0.5f;
    around.min = point - half;
    around.max = point + half;
    bvxglutils::ClipplaneUtils::createClipPlane(around, n, mesh, outline);
    // createClipPlane receives the box and the normal but not the plane's offset, so the corners
    // are projected onto the plane afterwards.
    for (Vec3& q : outline->points)
        q = bvxmath::PlaneUtils::project(q, plane);
    t.graphics->polylines1.push_back(outline);
}

// The order of the tests decides who gets the motion: a held button first, then a sketch being
// reshaped, then a markup carried in idle mode, and last the previews and hovering of the creating
// modes.
FrameStatus MarkupManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    if (IManipulator::mouseMotion(keyFlags, x, y) == CONSUMED) {
        // The button went up where no event reached the view: a drag ends where it got to.
        if (m_dragging)
            dropDragged(x, y);
        m_pressedOnMarkup = false;
        return NOT_CONSUMED;
    }
    if (pressedButton() != -1) {
        m_movedSinceUp = true;
        if (pressedButton() == bvxgl::BUTTON_LEFT && m_pressedOnMarkup)
            return dragMarkup(x, y);
        if (pressedButton() == bvxgl::BUTTON_LEFT && m_sketching) {
            // The view does not turn while the shape follows the pointer.
            if (auto graphics = bvx::schema<bvxsg::SCTempGraphics>(m_document)) {
                graphics->polylines1.clear();
                if (auto shape = sketchShape(annotationKindOfMode(m_mode), x, y))
                    graphics->polylines1.push_back(shape);
            }
            return CONSUMED;
        }
        // A held button that neither drags a markup nor draws belongs to the navigation, so the
        // motion is passed on and no hover pick is made.
        return NOT_CONSUMED;
    }
    const Tables t(m_document);
    m_movedSinceUp = true;
    if (!t.rt || !t.topo || !t.markup)
        return NOT_CONSUMED;
    auto& picked = fields::pickedEntities(*t.markup);
    // Tested ahead of idle mode because reshaping happens with m_mode at -1 and with the picks
    // emptied; the idle branch below would ignore the motion.
    if (m_reshaped) {
        reshapeSketch(x, y);
        return CONSUMED;
    }
    if (m_mode == -1) {
        if (picked.size() != 1)
            return NOT_CONSUMED;
        // A markup selected by a click follows the pointer with no button held until the next
        // release drops it in mouseButtonUp.
        moveMarkup(x, y, picked.getValue(0), true);
        return CONSUMED;
    }
    FrameStatus result = NOT_CONSUMED;
    if (m_mode == 1 && !picked.empty()) {
        createMarkup(x, y, true);
        result = CONSUMED;
    } else if (isAnnotationMode(m_mode) && !picked.empty()) {
        previewLeader(x, y);
        result = CONSUMED;
    } else {
        hoverPick(x, y, keyFlags, result);
    }
    // Runs after hoverPick because it takes its plane from the hover picks just stored.
    previewPlane(x, y);
    return result;
}

// Makes the position reached by a drag final. It serves both the normal release and a release that
// never reached the view, which mouseMotion notices.
void MarkupManipulator::dropDragged(int x, int y)
{
    m_dragging = false;
    m_pressedOnMarkup = false;
    const Tables t(m_document);
    if (!t.markup)
        return;
    fields::measuredValue(*t.markup) = 0;
    auto& picked = fields::pickedEntities(*t.markup);
    if (picked.size() == 1) {
        // The state kept for Escape is let go before the final move. moveMarkup stores one only
        // for previews, so it does not take a new one here.
        m_markupManager.discard();
        moveMarkup(x, y, picked.getValue(0), false);
    }
    resetPicks();
    m_movedSinceUp = false;
}

// Empties everything in the markup table that belongs to a creation under way: picks, hover picks,
// temporary graphics and leader points. The mode and the stored markups are not touched.
void MarkupManipulator::resetPicks()
{
    const Tables t(m_document);
    if (!t.markup)
        return;
    fields::pickedEntities(*t.markup).clear();
    fields::hoverPicks(*t.markup).clear();
    t.markup->tmpReset();
    fields::leaderPoints(*t.markup).clear();
}

// Finishes whatever the press and motion began. The branches are exclusive and ordered: sketch,
// swallowed release, reshape and drag come before the click handling, because a release that ends
// one of them must not also count as a click.
FrameStatus MarkupManipulator::mouseButtonUp(FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                             int x, int y)
{
    const FrameStatus base = IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    // Read before the flags are cleared below. The flags have to be cleared even when the base
    // class consumes the release, or the next motion would go on dragging.
    const bool dragged = m_dragging && button == bvxgl::BUTTON_LEFT;
    m_pressedOnMarkup = false;
    m_dragging = false;
    if (base == CONSUMED)
        return CONSUMED;
    const Tables t(m_document);
    if (!t.markup)
        return base;
    FrameStatus result = base;
    auto& picked = fields::pickedEntities(*t.markup);
    auto& hover = fields::hoverPicks(*t.markup);
    if (button == bvxgl::BUTTON_LEFT && m_sketching) {
        finishSketch(x, y);
        result = CONSUMED;
    } else if (button == bvxgl::BUTTON_LEFT && m_swallowRelease) {
        m_swallowRelease = false;
        result = CONSUMED;
    } else if (button == bvxgl::BUTTON_LEFT && m_reshaped) {
        // The shape is brought to the release point first. Only then is the record let go and the
        // original kept for Escape discarded, so from here on the new shape stands.
        reshapeSketch(x, y);
        m_reshaped.reset();
        m_markupManager.discard();
        result = CONSUMED;
    } else if (button == bvxgl::BUTTON_LEFT && dragged) {
        // The drag's release drops the markup; the select tool after this one must not take
        // the release for a click on the label.
        dropDragged(x, y);
        result = CONSUMED;
    } else if (button == bvxgl::BUTTON_LEFT) {
        fields::measuredValue(*t.markup) = 0;
        // With a single pick the click is about to settle its move or creation, so the state kept
        // for Escape is no longer wanted.
        if (picked.size() == 1)
            m_markupManager.discard();
        if (m_mode == 0) {
            createNote(x, y);
            resetPicks();
            m_mode = -1;
            cleanGraphics(t);
            invalidatePick(t);
            result = CONSUMED;
        } else if (m_mode == 1 && !hover.empty()) {
            const Pick first = hover.getValue(0);
            Vec3 point;
            Plane plane;
            // First click of a note with a leader: the hovered entities become the picks. The
            // anchor is set only while nothing is picked yet, so the leader keeps the first point.
            // As hover is emptied, and motion with a pick shows a preview instead of hovering, the
            // next release reaches the createMarkup branch below.
            bvxglutils::MeasureUtils::getAnnoPlane(x, y, t.scene, t.res, t.rt, t.topo, t.renderer, first, point, plane);
            fields::annotationPlane(*t.markup) = plane;
            if (picked.empty())
                m_anchorPoint = point;
            Vec3 snap;
            if (kindOf(first) == PICK_POINT && m_snapper->getPointOnEdge(x, y, first, snap))
                fields::leaderPoints(*t.markup).push_back(snap);
            for (int i = 0; i < hover.size(); ++i)
                picked.insert(hover.getValue(i));
            hover.clear();
            result = CONSUMED;
        } else if (isAnnotationMode(m_mode) && picked.empty()) {
            // A tap of a finger comes without a hover before it: the pick is made where it lands.
            if (hover.empty() && t.rt && t.topo) {
                FrameStatus found = NOT_CONSUMED;
                hoverPick(x, y, keyFlags, found);
            }
            if (pickAnnotationEntity(x, y))
                result = CONSUMED;
        } else if (isAnnotationMode(m_mode)) {
            placeAnnotation(x, y);
            result = CONSUMED;
        } else if (m_mode == -1 && picked.size() == 1 && m_movedSinceUp) {
            // m_movedSinceUp separates dropping a carried markup from a click made without any
            // motion since the last release. Only the first counts as a move.
            moveMarkup(x, y, picked.getValue(0), false);
            resetPicks();
            m_movedSinceUp = false;
            result = CONSUMED;
        } else if (!picked.empty()) {
            // The second click of a leader note ends here. So does an idle click on a selected
            // markup without motion: createMarkup returns at once for a named pick, and the
            // selection is simply dropped.
            createMarkup(x, y, false);
            resetPicks();
            m_mode = -1;
            m_movedSinceUp = false;
            cleanGraphics(t);
            invalidatePick(t);
            result = CONSUMED;
        }
    }
    setPressedButton(-1);
    m_movedSinceUp = false;
    m_size = -1.0f;  // the model or the zoom may change before the next drag
    return result;
}

FrameStatus MarkupManipulator::mouseButtonDblClk(FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                                 int x, int y)
{
    const FrameStatus base = IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    if (base == CONSUMED)
        return CONSUMED;
    const Tables t(m_document);
    if (button != bvxgl::BUTTON_LEFT || !t.markup)
        return base;
    // The click before selects a note; an annotation laid out in its plane is taken from under
    // the pointer whether the click selected it or not.
    Pick under;
    // Tests that nothing is picked before running the pick. If the first click did select
    // something, the branch further down edits it through editNote.
    if (m_mode == -1 && fields::pickedEntities(*t.markup).empty() && storedMarkupAt(keyFlags, x, y, under)) {
        const MarkupPtr stored = storedMarkup(t, under);
        if (stored && isLaidOut(fields::markupKind(*stored))) {
            editAnnotationAt(x, y, stored);
            // The second click's release still follows the double click. Swallowing it keeps that
            // release from ending a reshape that has only just begun, or from placing a markup.
            m_swallowRelease = true;
            return CONSUMED;
        }
    }
    if (!fields::pickedEntities(*t.markup).empty()) {
        editNote(x, y);
        m_swallowRelease = true;
    }
    return base;
}

// Escape steps back one level per press: a reshape is undone, else the hover is cleared, else the
// last entity pick is removed, else a carried markup goes back to its place. Delete removes the
// one selected stored markup.
FrameStatus MarkupManipulator::keyDown(FrameStatus, unsigned int key, unsigned int, unsigned int)
{
    const Tables t(m_document);
    if (!t.markup)
        return NOT_CONSUMED;
    auto& picked = fields::pickedEntities(*t.markup);
    auto& hover = fields::hoverPicks(*t.markup);
    if (key == bvxgl::KEY_ESCAPE) {
        // This part runs for each Escape, whichever level is undone below: the gesture flags are
        // cleared and the tool returns to idle. The prompt is updated after m_mode, which it
        // reads.
        m_size = -1.0f;
        m_dragging = false;
        m_pressedOnMarkup = false;
        m_sketching = false;
        m_carried.reset();
        cleanGraphics(t);
        m_mode = -1;
        showPrompt();
        if (m_reshaped) {
            // Puts the shape held since editAnnotationAt back into the record, then lets go of the
            // held state so that the next move can store its own.
            m_markupManager.restore(m_reshaped);
            m_markupManager.discard();
            m_reshaped.reset();
            return CONSUMED;
        }
        if (!hover.empty()) {
            hover.clear();
            t.markup->tmpReset();
        } else if (picked.empty()) {
            fields::auxPoints(*t.markup).clear();
            fields::leaderPoints(*t.markup).clear();
            t.markup->tmpReset();
            // With nothing hovered or picked the key is not consumed, so another tool may react to
            // Escape.
            return NOT_CONSUMED;
        } else if (kindOf(picked.getValue(0)) != PICK_NAMED) {
            // Only the last pick goes: with three entities picked, one Escape leaves two.
            picked.removeAt(picked.size() - 1);
            t.markup->tmpReset();
            fields::measuredValue(*t.markup) = 0;
        } else {
            // The pick must be resolved to its markup before the picks are cleared on the next
            // line, as the name is held there.
            const MarkupPtr stored = storedMarkup(t, picked.getValue(0));
            picked.clear();
            hover.clear();
            fields::auxPoints(*t.markup).clear();
            fields::leaderPoints(*t.markup).clear();
            t.markup->tmpReset();
            if (stored) {
                fields::moving(*stored) = false;
                m_markupManager.restore(stored);
            }
        }
        return CONSUMED;
    }
    if (key == bvxgl::KEY_DELETE) {
        if (picked.size() != 1 || kindOf(picked.getValue(0)) != PICK_NAMED)
            return NOT_CONSUMED;
        const auto it = fields::markupsByName(*t.markup).find(static_cast<unsigned>(picked.getValue(0).second));
        if (it == fields::markupsByName(*t.markup).end())
            return NOT_CONSUMED;
        if (!bvxglutils::MarkupUtils::deleteMarkup(t.markup, t.pmi, it->second))
            return NOT_CONSUMED;
        // The hint is sent only after a successful deletion; a refused one has already returned
        // with the key not consumed.
        if (m_updater) {
            bvxui::Hint hint(bvx::HINT_PMI_CHANGED, m_document);
            m_updater->update(&hint);
        }
        return CONSUMED;
    }
    return NOT_CONSUMED;
}

void MarkupManipulator::buildNote(const MarkupPtr& markup, const Vec3& anchor, int mode, int x, int y, bool preview,
                                  bool leader)
{
    NoteMarkupBuilder builder(m_application, m_rendererFactory, m_document, m_updater, m_labelFont, markup, anchor,
                              mode, m_dialog);
    builder.setSize(markerSize());
    builder.build(x, y, preview, leader);
}

// Makes a note that refers to no entity: the pick is (0, -1), the note is attached to the root
// node, or to node 0 without an info table, and no leader is asked for. The plane found under the
// pointer gives the anchor.
void MarkupManipulator::createNote(int x, int y)
{
    const Tables t(m_document);
    if (!t.markup)
        return;
    MarkupPtr markup = newMarkup(t);
    markup->value = static_cast<float>(fields::measuredValue(*t.markup));
    fields::attachedNodes(*markup).push_back(t.info ? t.info->rootNode : 0);
    Vec3 point;
    Plane plane;
    bvxglutils::MeasureUtils::getAnnoPlane(x, y, t.scene, t.res, t.rt, t.topo, t.renderer, makePick(0, -1), point,
                                           plane);
    markup->plane = plane;
    buildNote(markup, point, m_mode, x, y, false, false);
}

// Builds a note with a leader to the picked entities; preview calls come with each motion, the
// final one with the release. A point pick settles the anchor directly, otherwise the plane of the
// first pick is used. A named pick met on the way ends the call without a markup.
void MarkupManipulator::createMarkup(int x, int y, bool preview)
{
    const Tables t(m_document);
    if (!t.markup)
        return;
    fields::measuredValue(*t.markup) = 0;
    MarkupPtr markup = newMarkup(t);
    const auto& picked = fields::pickedEntities(*t.markup);
    bvxgl::EntityColumn local;
    for (int i = 0; i < picked.size(); ++i) {
        const Pick p = picked.getValue(i);
        local.insert(p);
        if (kindOf(p) == PICK_NAMED)
            return;
        if (p.second == -1)
            continue;
        if (kindOf(p) == PICK_POINT) {
            markup->value = 0.0f;
            markup->plane = Plane(1, 0, 0, 0);
            // local holds the picks up to and including the point, not those after it: for face,
            // point, edge the note is attached to the face and the point.
            fields::attachedEntities(*markup) = local;
            const auto& leader = fields::leaderPoints(*t.markup);
            // The first snapped leader point is preferred; the anchor from the first click serves
            // when no snap was recorded.
            buildNote(markup, leader.empty() ? m_anchorPoint : leader.front(), m_mode, x, y, preview, true);
            return;
        }
    }
    if (picked.empty())
        return;
    Vec3 point;
    Plane plane;
    bvxglutils::MeasureUtils::getAnnoPlane(x, y, t.scene, t.res, t.rt, t.topo, t.renderer, picked.getValue(0), point,
                                           plane);
    fields::annotationPlane(*t.markup) = plane;
    markup->value = 0.0f;
    markup->plane = plane;
    fields::attachedEntities(*markup) = picked;
    buildNote(markup, m_anchorPoint, m_mode, x, y, preview, true);
}

// Sends a stored markup to the routine that lays out its kind at the pointer. Annotations and
// notes go by kind, dimensions by the number and type of attached entities. Each motion calls it
// with preview set, and the drop calls it once without.
void MarkupManipulator::moveMarkup(int x, int y, const Pick& pick, bool preview)
{
    const Tables t(m_document);
    const MarkupPtr markup = storedMarkup(t, pick);
    if (!markup)
        return;
    // Stored at the first preview only. Storing at each motion would replace the starting position
    // with the last preview, and Escape could no longer bring the markup back.
    if (preview && !m_markupManager.isHolding())
        m_markupManager.store(markup);
    const int kind = fields::markupKind(*markup);
    if (isLaidOut(kind)) {
        moveAnnotation(x, y, markup, preview);
        return;
    }
    if (kind == KIND_NOTE) {
        fields::moving(*markup) = preview;
        fields::auxPoints(*t.markup).clear();
        // Read anchor and leader before the note is re-shaped: each build draws the whole
        // leader and arrow again, so the old ones go first.
        const Vec3 anchor = markup->points.empty() ? Vec3() : markup->points.front();
        const bool leader = markup->m_polyline && !markup->m_polyline->points.empty();
        clearMarkupGeometry(*markup);
        // The final build appends the anchor and the text point again.
        if (!preview)
            markup->points.clear();
        buildNote(markup, anchor, -1, x, y, preview, leader);
        return;
    }
    const auto& attached = fields::attachedEntities(*markup);
    // Two entities of which one is a named object take the single-entity route; the pair layout is
    // for two picks of geometry. For example, an edge with a face goes to relayoutPair, an edge
    // with a named object to updateSingleEntity.
    const bool namedAmongTwo = attached.size() == 2 && (kindOf(attached.getValue(0)) == PICK_NAMED ||
                                                        kindOf(attached.getValue(1)) == PICK_NAMED);
    if (attached.size() == 1 || namedAmongTwo) {
        updateSingleEntity(x, y, markup, preview);
        // A radius lays out its preview in the measure table, for a markup still being made;
        // a stored one is drawn by this tool as it is re-shaped, and that preview would be a
        // second label, lying in the circle's plane.
        if (auto measure = bvx::schema<bvxgl::SCMeasure>(m_document)) {
            measure->tmpRenderers[0].reset();
            measure->tmpRenderers[2].reset();
        }
    } else if (attached.size() == 2) {
        t.markup->tmpReset();
        relayoutPair(context(), m_entityFilter, markup, x, y, preview);
        fields::auxPoints(*t.markup).clear();
        fields::leaderPoints(*t.markup).clear();
    } else if (attached.empty() && kind == KIND_LINEAR && markup->points.size() >= 2) {
        // No attached entity: the distance is measured between the markup's own two points, so
        // those have to exist.
        updateP2P(x, y, markup, preview);
    } else if (attached.empty() && kind == KIND_POINT_LABEL && markup->points.size() == 1) {
        fields::moving(*markup) = preview;
        fields::auxPoints(*t.markup).clear();
        clearMarkupGeometry(*markup);
        PointLabelBuilder(context(), markup).build(x, y, preview);
    }
}

// Computes the size once per gesture and caches it, with -1 meaning not known. All previews of one
// drag then share a size; setMode, a release and Escape reset it.
float MarkupManipulator::markerSize()
{
    if (m_size <= 0.0f)
        m_size = markupSize(m_document);
    return m_size;
}

BuilderContext MarkupManipulator::context()
{
    BuilderContext c;
    c.application = m_application;
    c.factory = m_rendererFactory;
    c.document = m_document;
    c.updater = m_updater;
    c.font = m_labelFont;
    c.mode = m_mode;
    c.size = markerSize();
    return c;
}

// Gives up a move that cannot be laid out. With the picks empty, further motion no longer reaches
// moveMarkup.
void MarkupManipulator::abortRelayout()
{
    const Tables t(m_document);
    if (!t.markup)
        return;
    fields::pickedEntities(*t.markup).clear();
    fields::leaderPoints(*t.markup).clear();
    fields::auxPoints(*t.markup).clear();
    t.markup->tmpReset();
}

void MarkupManipulator::updateP2P(int x, int y, const MarkupPtr& markup, bool preview)
{
    const Tables t(m_document);
    if (!t.markup || markup->points.size() < 2)
        return;
    const Vec3 p1 = markup->points[0], p2 = markup->points[1];
    // Two points that coincide within 0.001 give the dimension no direction, so the move is given
    // up before the old geometry is cleared and the markup stays drawn.
    if (bvxmath::TupleEqualTo<float, 3>(0.001f)(p1, p2)) {
        abortRelayout();
        return;
    }
    fields::measuredValue(*t.markup) = static_cast<int>(distance(p1, p2));
    fields::auxPoints(*t.markup).clear();
    clearMarkupGeometry(*markup);
    DimensionMarkupBuilder(context(), markup, p1, p2).buildLinear(x, y, preview);
}

void MarkupManipulator::updateSingleEntity(int x, int y, const MarkupPtr& markup, bool preview)
{
    const Tables t(m_document);
    relayoutSingle(context(), markup, x, y, preview);
    if (!t.markup)
        return;
    t.markup->tmpReset();
    fields::leaderPoints(*t.markup).clear();
}

// Opens the editor that fits the selected markup: annotations and sketches go to editAnnotationAt,
// notes to the note dialog, and other kinds are left alone.
void MarkupManipulator::editNote(int x, int y)
{
    const Tables t(m_document);
    if (!t.markup || fields::pickedEntities(*t.markup).empty())
        return;
    const MarkupPtr markup = storedMarkup(t, fields::pickedEntities(*t.markup).getValue(0));
    if (markup && isLaidOut(fields::markupKind(*markup))) {
        editAnnotationAt(x, y, markup);
        return;
    }
    if (!markup || fields::markupKind(*markup) != KIND_NOTE)
        return;
    NoteEditAction(m_document, markup, m_application ? m_application->getView() : nullptr, m_dialog).run(x, y);
}

// ---- annotations ----

AnnotationContext MarkupManipulator::annotationContext()
{
    return AnnotationContext{m_document, m_rendererFactory, m_updater, EntityDialogs{m_dialog, m_gdtDialogs}};
}

// Intersects the pointer's ray with the plane. It returns false without a camera, without a ray or
// when the ray does not meet the plane, and q may be used only after true.
bool MarkupManipulator::pointerOnPlane(int x, int y, const Plane& plane, Vec3& q) const
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    bvxmath::Ray ray(Vec3(), Vec3(0, 0, -1));
    if (!renderer || !renderer->camera || !bvxgl::manip::screenRay(renderer->camera, x, y, ray))
        return false;
    float along = 0.0f;
    return bvxmath::RayUtils::intersection(ray, plane, q, along);
}

void MarkupManipulator::dialogPlace(int x, int y, DialogPoint& point, DialogLimits& limits) const
{
    auto* view = static_cast<wxWindow*>(m_application ? m_application->getView() : nullptr);
    if (view) {
        dialogPlaceInView(view, x, y, point, limits);
        return;
    }
    // Without a view the pointer position is used as it is, and limits of 1 << 20 = 1048576 leave
    // the dialog practically unbounded.
    point = DialogPoint{x, y};
    limits = DialogLimits{0, 0, 1 << 20, 1 << 20};
}

// Writes the next step of the current mode to the status line, for example "Circle: press at the
// centre, drag and release; Escape ends". Called after a change of mode or picks, as the text
// depends on both.
void MarkupManipulator::showPrompt()
{
    if (!m_application)
        return;
    auto schema = bvx::schema<bvxgl::SCMarkup>(m_document);
    const bool picked = schema && !fields::pickedEntities(*schema).empty();
    std::wstring name, step;
    switch (m_mode) {
    case 2: name = markupText(125, L"Balloon"); break;
    case 4: name = markupText(123, L"Datum Feature"); break;
    case 5: name = markupText(127, L"Datum Target"); break;
    case 8: name = markupText(106, L"Gtol"); break;
    case 6: name = markupText(108, L"Circle"); break;
    case 7: name = markupText(109, L"Rectangle"); break;
    default: break;
    }
    if (m_mode == 6)
        step = markupText(172, L"press at the centre, drag and release; Escape ends");
    else if (m_mode == 7)
        step = markupText(173, L"press at a corner, drag and release; Escape ends");
    else if (isAnnotationMode(m_mode) && picked)
        step = markupText(171, L"click where it goes; a leader runs to the picked point");
    else if (m_mode == 4)
        step = markupText(170, L"click the face it refers to; Escape ends");
    else if (isAnnotationMode(m_mode))
        step = markupText(169, L"click the face, edge or point it refers to; Escape ends");
    // An empty text is sent only if the last text came from here, so idle mode does not wipe a
    // status message written by others.
    if (step.empty() && !m_prompted)
        return;
    const std::wstring text = step.empty() ? std::wstring() : name + L": " + step;
    m_application->setStatusText(text.c_str());
    m_prompted = !text.empty();
}

// First click of an annotation: records the plane, the anchor and the single entity referred to.
// Named objects are refused, and mode 4 accepts only a face. On false nothing has been stored, and
// the next click can try again.
bool MarkupManipulator::pickAnnotationEntity(int x, int y)
{
    const Tables t(m_document);
    if (!t.markup)
        return false;
    auto& hover = fields::hoverPicks(*t.markup);
    if (hover.empty())
        return false;
    const Pick first = hover.getValue(0);
    if (kindOf(first) == PICK_NAMED || (m_mode == 4 && kindOf(first) != PICK_FACE))
        return false;
    Vec3 point;
    Plane plane;
    bvxglutils::MeasureUtils::getAnnoPlane(x, y, t.scene, t.res, t.rt, t.topo, t.renderer, first, point,
                                           plane);
    // A normal of zero length means no plane was found; the later placement intersects the
    // pointer's ray with this plane and could not work.
    if (plane[0] == 0 && plane[1] == 0 && plane[2] == 0)
        return false;
    fields::annotationPlane(*t.markup) = plane;
    m_anchorPoint = point;
    Vec3 snap;
    // For a point pick the snap is computed again at the click position, and it replaces the
    // anchor so that the leader starts exactly on the edge.
    if (kindOf(first) == PICK_POINT && m_snapper->getPointOnEdge(x, y, first, snap)) {
        m_anchorPoint = snap;
        fields::leaderPoints(*t.markup).push_back(snap);
    }
    fields::pickedEntities(*t.markup).insert(first);
    hover.clear();
    t.markup->snapMarker.reset();
    // The entity has to be among the picks by now: the prompt then changes from picking to
    // placing.
    showPrompt();
    return true;
}

void MarkupManipulator::previewLeader(int x, int y)
{
    const Tables t(m_document);
    Vec3 p;
    if (!t.markup || !pointerOnPlane(x, y, fields::annotationPlane(*t.markup), p))
        return;
    auto leader = std::make_shared<bvxsg::Polyline>();
    // One line strip: it starts at point 0 and ends before index 2, so it covers the anchor and
    // the pointer.
    leader->starts = {0, 2};
    leader->points = {m_anchorPoint, p};
    fields::previewPolyline(*t.markup) = m_rendererFactory->createPolylineRenderer(leader);
}

// Second click of an annotation: builds the record from the first click's anchor, plane and pick,
// then lets createAnnotation ask for the content beside the pointer and lay it out. If the pointer
// misses the plane, the pick stays and the user can click again.
void MarkupManipulator::placeAnnotation(int x, int y)
{
    const Tables t(m_document);
    auto& picked = fields::pickedEntities(*t.markup);
    const Plane plane = fields::annotationPlane(*t.markup);
    Vec3 p;
    if (picked.empty() || !pointerOnPlane(x, y, plane, p))
        return;
    // Saved now because m_mode may have changed by the time createAnnotation returns; the saved
    // value switches the tool on again at the end.
    const int mode = m_mode;
    MarkupPtr record =
        newAnnotation(m_document, annotationKindOfMode(mode), m_anchorPoint, plane, picked.getValue(0));
    fields::previewPolyline(*t.markup).reset();
    DialogPoint point;
    DialogLimits limits;
    dialogPlace(x, y, point, limits);
    EntityContent content;
    // The content is filed under its record only on success. moveAnnotation and editAnnotationAt
    // look it up there and can do nothing for an annotation without it.
    if (createAnnotation(annotationContext(), record, p, point, limits, content))
        m_contents.set(record, content);
    resetPicks();
    cleanGraphics(t);
    invalidatePick(t);
    // Filing the PMI switched the tool off: the mode stays on for the next annotation.
    setMode(mode);
}

// Shapes the circle or rectangle from the sketch start to the pointer, in the sketch plane.
// Drawing, finishing and reshaping all use it, so the preview and the result match. Other kinds
// give null.
std::shared_ptr<bvxsg::Polyline> MarkupManipulator::sketchShape(int kind, int x, int y) const
{
    if (kind == KIND_CIRCLE)
        return CircleMarkup(m_rendererFactory, m_document, m_sketchStart, m_sketchPlane).shape(x, y);
    if (kind == KIND_RECTANGLE)
        return RectangleMarkup(m_rendererFactory, m_document, m_sketchStart, m_sketchPlane).shape(x, y);
    return nullptr;
}

// Replaces the polyline of the sketch being edited and records the pointer as its second point;
// the first point stays fixed. If the pointer is off the plane, the last shape remains.
void MarkupManipulator::reshapeSketch(int x, int y)
{
    Vec3 q;
    auto shape = sketchShape(fields::markupKind(*m_reshaped), x, y);
    if (!shape || !pointerOnPlane(x, y, m_sketchPlane, q))
        return;
    m_reshaped->m_polyline = shape;
    if (m_reshaped->points.size() < 2)
        m_reshaped->points.resize(2);
    m_reshaped->points[1] = q;
}

void MarkupManipulator::startSketch(int x, int y)
{
    const Tables t(m_document);
    m_sketching = false;
    if (!t.markup || !t.rt || !t.topo)
        return;
    const auto& hover = fields::hoverPicks(*t.markup);
    // The sketch lies on the hovered edge, face or point. A named object is not used for this, and
    // the pick (0, -1) asks for a plane without an entity.
    const Pick on =
        !hover.empty() && kindOf(hover.getValue(0)) != PICK_NAMED ? hover.getValue(0) : makePick(0, -1);
    Vec3 point;
    Plane plane;
    bvxglutils::MeasureUtils::getAnnoPlane(x, y, t.scene, t.res, t.rt, t.topo, t.renderer, on, point, plane);
    if (plane[0] == 0 && plane[1] == 0 && plane[2] == 0)
        return;
    // The shape starts where the pointer's ray meets the plane.
    Vec3 start;
    m_sketchStart = pointerOnPlane(x, y, plane, start) ? start : point;
    m_sketchPlane = plane;
    m_sketching = true;
    // finishSketch measures the drag from this position to tell a drawn shape from a click.
    m_pressX = x;
    m_pressY = y;
}

void MarkupManipulator::finishSketch(int x, int y)
{
    const Tables t(m_document);
    // Cleared ahead of the checks below, so a release that draws nothing still ends the sketch and
    // removes its preview.
    m_sketching = false;
    cleanGraphics(t);
    // A click without a drag draws nothing.
    if (std::abs(x - m_pressX) + std::abs(y - m_pressY) < kDragStart)
        return;
    auto shape = sketchShape(annotationKindOfMode(m_mode), x, y);
    Vec3 last;
    if (!shape || !pointerOnPlane(x, y, m_sketchPlane, last))
        return;
    // Kept because filing may switch the mode off; setMode then makes the tool ready for the next
    // shape.
    const int mode = m_mode;
    fileSketch(
        annotationContext(),
        newAnnotation(m_document, annotationKindOfMode(mode), m_sketchStart, m_sketchPlane, makePick(0, -1)),
        shape, last);
    invalidatePick(t);
    setMode(mode);
}

void MarkupManipulator::moveAnnotation(int x, int y, const MarkupPtr& record, bool preview)
{
    Vec3 p;
    if (!pointerOnPlane(x, y, record->plane, p))
        return;
    fields::moving(*record) = preview;
    // The annotation goes by what the pointer went from where the move began: the part of it
    // taken stays under the pointer.
    if (!m_carried) {
        m_carried = std::make_shared<bvxgl::MeasureRT>(*record);
        copyMarkup(*record, *m_carried);
        m_grab = p;
    }
    if (isSketch(fields::markupKind(*record))) {
        // A sketch is shifted as a whole, its start point included. The other annotations keep
        // their anchor and are laid out again at a new place.
        translateSketch(record, *m_carried, p - m_grab);
    } else if (const EntityContent* content = m_contents.find(record)) {
        // points[1] is where the annotation was placed. If that was (10, 0, 0), the grab at (12,
        // 0, 0) and the pointer now at (15, 1, 0), the offset is (3, 1, 0) and the new place (13,
        // 1, 0).
        const Vec3 placed = m_carried->points.size() > 1 ? m_carried->points[1] : m_grab;
        layOutAnnotation(annotationContext(), record, *content, placed + (p - m_grab));
    }
    // After the final layout the snapshot is dropped, so the next move measures from the new
    // position.
    if (!preview)
        m_carried.reset();
}

// A sketch is not edited in a dialog: it is handed to m_reshaped and follows the pointer until the
// next click's release. Other annotations open the dialog with their filed content.
void MarkupManipulator::editAnnotationAt(int x, int y, const MarkupPtr& record)
{
    const Tables t(m_document);
    if (isSketch(fields::markupKind(*record))) {
        // Any state held from an earlier move is dropped first, so that Escape returns to the
        // shape the sketch has at this moment.
        m_markupManager.discard();
        m_markupManager.store(record);
        m_sketchStart = record->points.empty() ? Vec3() : record->points.front();
        m_sketchPlane = record->plane;
        m_reshaped = record;
    }
    const EntityContent* stored = m_contents.find(record);
    if (stored && !isSketch(fields::markupKind(*record))) {
        // The dialog works on a copy, so the filed content changes only when editAnnotation
        // reports success.
        EntityContent content = *stored;
        DialogPoint point;
        DialogLimits limits;
        dialogPlace(x, y, point, limits);
        if (editAnnotation(annotationContext(), record, point, limits, content))
            m_contents.set(record, content);
    }
    if (t.markup) {
        // With a pick left over, the next idle motion would carry the annotation away from its
        // place.
        fields::hoverPicks(*t.markup).clear();
        fields::pickedEntities(*t.markup).clear();
    }
}

} // namespace bvxmarkup
