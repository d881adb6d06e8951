/*
 * Turns presses, motions and releases in a view into strokes or notes kept in the document. A
 * press records where it began and clears the tap and drag flags, motions append model points to
 * the pending list, and the release stores those points as a stroke, opens the note dialog, or
 * drops them. Mode, active flag, colour, width, pending points and finished strokes live in the
 * document's touch markup table, which is looked up on each call and may be absent; the object
 * itself keeps only the state of the current press and the font keys. A new note is then filed
 * under a model view, chosen by comparing cameras.
 */
#include "MarkupManipulator.h"

#include "SCTouchMarkup.h"
#include "TouchTexts.h"

#include "renderer/manip/InputFlags.h"
#include "renderer/measure/MarkupPmi.h"

#include "data/Font.h"
#include "data/PMIRecords.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IUpdater.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/ui/Hint.h"
#include "math/TupleEqualTo.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ViewHelper.h"

#include <cstdlib>

namespace bvxtouch {

namespace {

// How far, in view pixels, a finger may shake between touching and leaving the screen in a tap.
constexpr int kTapSlop = 8;

bvxsg::Font noteFontRecord(const wchar_t* face)
{
    bvxsg::Font font;
    font.setName(face);
    font.size = 10;
    font.charSet = 1;  // the default character set
    return font;
}

// Null both when the document has no application table and when that table holds no application,
// so callers test the result before use.
bvx::IApplication* applicationOf(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto schema = bvx::schema<bvx::SCApplication>(document);
    return schema ? schema->application : nullptr;
}

} // namespace

MarkupManipulator::MarkupManipulator(std::shared_ptr<bvx::IDocument> document,
                                     std::shared_ptr<bvx::IUpdater> updater,
                                     std::shared_ptr<bvxgl::Cursor> cursors,
                                     std::shared_ptr<INoteDialog> dialog,
                                     std::shared_ptr<ITextMeasurer> measurer) :
    bvxgl::ITouchManipulator(std::move(cursors)),
    m_document(std::move(document)), m_updater(std::move(updater)), m_dialog(std::move(dialog)),
    m_measurer(std::move(measurer))
{
    const bvxsg::Font note = noteFontRecord(L"Arial Unicode MS");
    const bvxsg::Font second = noteFontRecord(L"Myriad CAD");
    // NoteBuilder also prefers the resource table and writes its texts there, so the font keys
    // must come from the same table as the texts that use them. With neither table both keys stay
    // -1.
    if (auto res = bvx::schema<bvxsg::SCSceneRes>(m_document)) {
        m_noteFont = res->fonts.insert(note);
        m_secondFont = res->fonts.insert(second);
    } else if (auto scene = bvx::schema<bvxsg::SCScene>(m_document)) {
        m_noteFont = scene->fonts.insert(note);
        m_secondFont = scene->fonts.insert(second);
    }
}

MarkupManipulator::~MarkupManipulator() = default;

std::shared_ptr<SCTouchMarkup> MarkupManipulator::markup() const
{
    return bvx::schema<SCTouchMarkup>(m_document);
}

// All three conditions are needed: the pressed button alone would also let note mode collect
// stroke points.
bool MarkupManipulator::drawing(const SCTouchMarkup& markup) const
{
    return markup.active && pressedButton() == bvxgl::BUTTON_LEFT && isBrushMode(markup.mode);
}

// The updater handed to the constructor wins over the application's. The result can be null, in
// which case a finished stroke is stored without any hint being sent.
std::shared_ptr<bvx::IUpdater> MarkupManipulator::updater() const
{
    if (m_updater)
        return m_updater;
    bvx::IApplication* app = applicationOf(m_document);
    return app ? app->getUpdater() : nullptr;
}

bool MarkupManipulator::isActive() const
{
    const auto m = markup();
    return m && m->active;
}

void MarkupManipulator::setActive(bool active)
{
    if (const auto m = markup())
        m->active = active;
}

int MarkupManipulator::getMode() const
{
    const auto m = markup();
    return m ? m->mode : MODE_NONE;
}

void MarkupManipulator::setMode(int mode)
{
    if (const auto m = markup()) {
        m->mode = mode;
        // Points gathered under the previous mode would otherwise become the beginning of the next
        // stroke.
        m->pendingPoints.clear();
    }
}

void MarkupManipulator::init()
{
    bvxgl::ITouchManipulator::init();
    m_lastX = 0;
    m_lastY = 0;
    m_moved = true;
    // Only the mode goes back to none; the active flag in the table is left as it is.
    setMode(MODE_NONE);
}

// Returns false, with nothing appended, when there is no markup table or strokePoint finds no
// point for this position. A stroke can therefore skip stretches where the pointer leaves the
// model.
bool MarkupManipulator::addPoint(int x, int y)
{
    const auto m = markup();
    Vec3 p;
    if (!m || !strokePoint(m_document, x, y, p))
        return false;
    m->pendingPoints.push_back(p);
    return true;
}

bvxgl::FrameStatus MarkupManipulator::mouseButtonDown(bvxgl::FrameStatus status, unsigned int keyFlags,
                                                      bvxgl::MouseButton button, int x, int y)
{
    bvxgl::FrameStatus result = bvxgl::IManipulator::mouseButtonDown(status, keyFlags, button, x, y);
    m_lastX = static_cast<short>(x);
    m_lastY = static_cast<short>(y);
    // The tap test in mouseMotion and mouseButtonUp measures from this point, not from the last
    // position.
    m_downX = m_lastX;
    m_downY = m_lastY;
    m_moved = false;
    m_dragged = false;
    const auto m = markup();
    if (m && drawing(*m)) {
        // A finger drawing a stroke is this tool's even where it finds no model point: its
        // press does not reach the navigation after this tool, and the view does not turn.
        const bool finger = bvxgl::isTouchGenerated(keyFlags);
        // addPoint stands first so that it runs for a finger as well; with the operands swapped, a
        // finger's first point would be lost. A mouse press that finds no point is left to the
        // manipulators after this one.
        result = addPoint(x, y) || finger ? bvxgl::CONSUMED : bvxgl::NOT_CONSUMED;
    }
    return result;
}

bvxgl::FrameStatus MarkupManipulator::OnGesturePan(bvxgl::FrameStatus status, int, int, int, int)
{
    // The finger's drag draws the stroke: the view does not pan under it.
    const auto m = markup();
    // Outside a stroke the incoming status is passed on unchanged, so panning works as usual.
    return m && drawing(*m) ? bvxgl::CONSUMED : status;
}

bvxgl::FrameStatus MarkupManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    if (bvxgl::IManipulator::mouseMotion(keyFlags, x, y) == bvxgl::CONSUMED)
        return bvxgl::NOT_CONSUMED;
    bvxgl::FrameStatus result = bvxgl::NOT_CONSUMED;
    if (m_document) {
        m_moved = true;
        // Each axis is tested by itself and the limit is still a tap: from a press at x = 100, a
        // motion to 108 is a tap and one to 109 is a drag. The flag is not taken back within the
        // press, so returning to the start does not turn a drag into a tap.
        if (std::abs(x - m_downX) > kTapSlop || std::abs(y - m_downY) > kTapSlop)
            m_dragged = true;
        const auto m = markup();
        if (bvx::schema<bvx::SCApplication>(m_document) && m && drawing(*m))
            result = addPoint(x, y) ? bvxgl::CONSUMED : bvxgl::NOT_CONSUMED;
    }
    m_lastX = static_cast<short>(x);
    m_lastY = static_cast<short>(y);
    return result;
}

// Stores the pending points as one stroke and empties the list. The result says only whether the
// release position gave a point; the stroke is stored either way. Colour and width are read here,
// at the release, so they hold for the whole stroke.
bool MarkupManipulator::finishStroke(SCTouchMarkup& m, int x, int y)
{
    // Added before the copy below, so that the release position is the stroke's last point.
    const bool added = addPoint(x, y);
    auto line = std::make_shared<bvxsg::Polyline>();
    line->points = m.pendingPoints;
    // Start and end offsets of a single run: five points give {0, 5}.
    line->starts = {0, static_cast<int>(line->points.size())};
    TouchStroke stroke;
    stroke.polylines.push_back(line);
    stroke.color = m.color;
    stroke.lineWidth = m.lineWidth;
    m.pendingPoints.clear();
    m.strokes.push_back(stroke);
    // Sent after the stroke is in the table, so whoever handles the hint finds it there.
    if (const auto u = updater()) {
        bvxui::Hint hint(bvx::HINT_TOUCH_MARKUP, m_document);
        u->update(&hint);
    }
    return added;
}

// Decides between stroke, note and nothing. In a brush mode any motion, even of 3 pixels, makes a
// stroke, while a press without motion is dropped. In note mode the same 3 pixels still count as a
// tap and place a note, but 20 pixels place nothing.
bvxgl::FrameStatus MarkupManipulator::mouseButtonUp(bvxgl::FrameStatus status, unsigned int keyFlags,
                                                    bvxgl::MouseButton button, int x, int y)
{
    bvxgl::FrameStatus result = bvxgl::IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    if (result == bvxgl::CONSUMED) {
        m_moved = false;
        return bvxgl::CONSUMED;
    }
    if (!m_document)
        return result;
    const auto m = markup();
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (m && renderer && m->active) {
        // Read before the pressed button is reset at the end of this method.
        const bool left = pressedButton() == bvxgl::BUTTON_LEFT;
        // A finger's tap brings a few motions of a pixel or two: only a drag beyond them is
        // not a tap.
        const bool dragged = m_dragged || std::abs(x - m_downX) > kTapSlop || std::abs(y - m_downY) > kTapSlop;
        if (left && m_moved && (dragged || m->mode != MODE_NOTE)) {
            // The end of a stroke; in note mode a drag places nothing.
            if (isBrushMode(m->mode))
                result = finishStroke(*m, x, y) ? bvxgl::CONSUMED : bvxgl::NOT_CONSUMED;
        } else if (m->mode == MODE_NOTE) {
            result = placeNote(x, y);
        } else if (left && isBrushMode(m->mode)) {
            // A tap draws nothing: its point must not become the start of the next stroke.
            m->pendingPoints.clear();
        }
    }
    // drawing() tests this button: left set, it would let later motions go on adding points in a
    // brush mode.
    setPressedButton(-1);
    m_moved = false;
    m_dragged = false;
    return result;
}

// Checks every table it needs before the dialog opens, so the user is not asked for a text that
// could not be filed.
bvxgl::FrameStatus MarkupManipulator::placeNote(int x, int y)
{
    auto appSchema = bvx::schema<bvx::SCApplication>(m_document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (!appSchema || !bvx::schema<bvxsg::SCView>(m_document) ||
        !bvx::schema<bvxsg::SCPmi>(m_document) ||
        !bvx::schema<bvxsg::SCSceneRT>(m_document) ||
        !bvx::schema<bvxsg::SCInfo>(m_document) || !renderer)
        return bvxgl::NOT_CONSUMED;
    NotePlacement placement;
    // No placement for this tap means no dialog, and note mode stays on for another try.
    if (!computeNotePlacement(x, y, *renderer, placement))
        return bvxgl::NOT_CONSUMED;
    NoteDialogPlace place;
    place.view = appSchema->application ? appSchema->application->getView() : nullptr;
    place.x = x;
    place.y = y;
    const int key = NoteBuilder(m_document, m_noteFont, m_dialog, m_measurer).create(place, placement.placement);
    if (key != -1) {
        // The note is put under its view before the hint goes out, so the update already finds it
        // there.
        fileUnderView(key);
        if (appSchema->application)
            if (const auto u = appSchema->application->getUpdater()) {
                bvxui::Hint hint(bvx::HINT_PMI_FROM_MARKUP, m_document);
                u->update(&hint);
            }
    }
    // Note mode ends after every note, placed or not.
    init();
    return bvxgl::CONSUMED;
}

// Puts the note under the current view if the camera still stands where that view was stored,
// otherwise makes a new view from the present camera.
void MarkupManipulator::fileUnderView(int key)
{
    auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    auto view = bvx::schema<bvxsg::SCView>(m_document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    // The current view key comes from the document: a stale or foreign one files the note
    // under a new view.
    const int v = view ? view->viewValue2 : -1;
    bool same = false;
    // The range test guards the getValue call below, and without a camera there is nothing to
    // compare; in each of these cases same stays false and a new view is made.
    if (!bvxglutils::ViewHelper::isNewView(v, pmi) && v >= 0 && v < pmi->views.size() && renderer &&
        renderer->camera) {
        const auto& stored = pmi->views.getValue(v);
        bvxgl::CameraHelper::Vector eye, target, direction, up;
        bvxgl::CameraHelper::getEyeTargetUp(renderer->camera, eye, target, direction, up, true);
        const bvxmath::TupleEqualTo<float, 3> equal(0.001f);
        // Eye, target and up vector must all agree within 0.001, which absorbs float rounding; a
        // view key without a stored record counts as different.
        same = stored && equal(stored->cameraPoint1, eye) && equal(stored->cameraPoint2, target) &&
               equal(stored->up, up);
    }
    if (same) {
        pmi->viewPmis.addChild(v, key);
        return;
    }
    const std::wstring name = bvxgl::newViewName(*pmi, touchText(104, L"View") + L"_");
    const int created = bvxglutils::ViewHelper::createCurrentView(info ? info->rootNode : 0, pmi, view, renderer, name);
    // On this path the key is not added by hand: the new view gets its contents from
    // associateVisibleEntities. A result of -1 means no view was made, and the note stays in the
    // document without one.
    if (created != -1)
        bvxglutils::ViewHelper::associateVisibleEntities(pmi, rt, created);
}

} // namespace bvxtouch
