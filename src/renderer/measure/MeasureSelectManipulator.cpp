#include "renderer/measure/MeasureSelectManipulator.h"

#include "framework/SchemaOf.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/measure/MeasureOverlay.h"
#include "renderer/measure/MeasurePickKinds.h"

#include "rendermodel/FilterResult.h"
#include "rendermodel/Orders.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PickFilters.h"

namespace bvxgl {

namespace {

// The hover aperture when there is no measure schema to give one.
const int kDefaultPickSize = 10;

void selectOnly(EntityColumn& column, const bvxsg::PairT<bvxsg::EntityType, int>& entity)
{
    column.clear();
    column.insert(entity);
}

} // namespace

MeasureSelectManipulator::MeasureSelectManipulator(std::shared_ptr<bvx::IDocument> document)
    : IManipulator(std::shared_ptr<Cursor>()), m_document(std::move(document)),
      m_pickFilter(std::make_shared<bvxglutils::SmartHighlightFilter>(static_cast<PICKFLAGS>(63))), m_moved(false)
{
}

MeasureSelectManipulator::MeasureSelectManipulator(const MeasureSelectManipulator&) = default;
MeasureSelectManipulator& MeasureSelectManipulator::operator=(const MeasureSelectManipulator&) = default;
MeasureSelectManipulator::~MeasureSelectManipulator() = default;

void MeasureSelectManipulator::customize(std::shared_ptr<IFilter> filter, std::shared_ptr<ISelector> selector)
{
    m_pickFilter = std::move(filter);
    m_selector = std::move(selector);
}

short MeasureSelectManipulator::order() { return order::kMeasureSelect; }

void MeasureSelectManipulator::init()
{
    IManipulator::init();
    m_moved = false;
}

FrameStatus MeasureSelectManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button,
                                                      int x, int y)
{
    m_moved = false;
    return IManipulator::mouseButtonDown(status, keyFlags, button, x, y);
}

FrameStatus MeasureSelectManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    IManipulator::mouseMotion(keyFlags, x, y);
    m_moved = true;
    return NOT_CONSUMED;
}

FrameStatus MeasureSelectManipulator::mouseButtonDblClk(FrameStatus status, unsigned int keyFlags,
                                                        MouseButton button, int x, int y)
{
    return IManipulator::mouseButtonDblClk(status, keyFlags, button, x, y);
}

FrameStatus MeasureSelectManipulator::mouseWheel(unsigned int, int) { return NOT_CONSUMED; }
FrameStatus MeasureSelectManipulator::keyDown(FrameStatus, unsigned int, unsigned int, unsigned int)
{
    return NOT_CONSUMED;
}
FrameStatus MeasureSelectManipulator::keyUp(FrameStatus, unsigned int, unsigned int, unsigned int)
{
    return NOT_CONSUMED;
}
bool MeasureSelectManipulator::setCursor() { return false; }

bool MeasureSelectManipulator::getFilteredEntity(const FilterResult& result, Entity& entity) const
{
    if (result.objects.empty())
        return false;
    entity = Entity(static_cast<bvxsg::EntityType>(MEASURE_PICK_OVERLAY), result.objects.front());
    return true;
}

bool MeasureSelectManipulator::pickLabel(unsigned int keyFlags, int x, int y, Entity& entity)
{
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    const auto measure = bvx::schema<SCMeasure>(m_document);
    if (!renderer || !m_pickFilter)
        return false;
    PickingHelper::pick(renderer->pickCanvas, m_pickFilter, m_selector, keyFlags, x, y,
                        measure ? measure->pickSize : kDefaultPickSize);
    if (measure)
        measure->tmpRenderers[TMP_POINT].reset();
    return getFilteredEntity(m_pickFilter->get(), entity);
}

FrameStatus MeasureSelectManipulator::selectMeasurement(unsigned int keyFlags, int x, int y)
{
    const auto measure = bvx::schema<SCMeasure>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!measure || !renderer)
        return NOT_CONSUMED;
    if (measure->resultList.empty()) {
        measure->m_selected.clear();
        measure->anglePoints.clear();
        measure->m_pickedPoints.clear();
        return NOT_CONSUMED;
    }
    Entity entity;
    if (!pickLabel(keyFlags, x, y, entity))
        return NOT_CONSUMED;
    if (!measure->m_selected.empty()) {
        measure->m_selected.clear();
        return CONSUMED;
    }
    const unsigned int name = static_cast<unsigned int>(entity.second);
    const bool stored = measure->results.count(name) != 0 ||
                        (measure->deltaData && measure->deltaData->index.count(name) != 0);
    if (!stored)
        return NOT_CONSUMED;
    selectOnly(measure->m_selected, entity);
    return CONSUMED;
}

FrameStatus MeasureSelectManipulator::selectMarkup(FrameStatus status, unsigned int keyFlags, int x, int y)
{
    const auto markup = bvx::schema<SCMarkup>(m_document);
    if (!markup || markup->markups.empty())
        return status;
    Entity entity;
    if (!pickLabel(keyFlags, x, y, entity))
        return status;
    if (!markup->firstSelection.empty()) {
        markup->firstSelection.clear();
        return CONSUMED;
    }
    if (markup->markupsById.count(static_cast<unsigned int>(entity.second)) == 0)
        return status;
    selectOnly(markup->firstSelection, entity);
    return CONSUMED;
}

FrameStatus MeasureSelectManipulator::mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button,
                                                    int x, int y)
{
    FrameStatus r = IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    if (r == CONSUMED) {
        m_moved = false;
        return CONSUMED;
    }
    if (button == BUTTON_LEFT && !m_moved) {
        r = selectMeasurement(keyFlags, x, y);
        if (r != CONSUMED)
            r = selectMarkup(status, keyFlags, x, y);
    }
    setPressedButton(-1);
    m_moved = false;
    return r;
}

} // namespace bvxgl
