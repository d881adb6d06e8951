#include "MeasureTool.h"

#include "AdvancedClipProfiler.h"
#include "MeasureSettingsStore.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/ui/CmdUI.h"
#include "renderer/manip/HighlightManipulator.h"
#include "renderer/manip/IMarkupManipulator.h"
#include "renderer/measure/MeasureSelectManipulator.h"
#include "renderer/measure/smart/SmartMeasureManipulator.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"

namespace bvxmeasure {

namespace {

// Erases the first manipulator of the set that is a T.
template <class T>
void eraseFirst(bvxgl::ManipulatorSet& set)
{
    for (auto it = set.begin(); it != set.end(); ++it)
        if (dynamic_cast<T*>(it->get())) {
            set.erase(it);
            return;
        }
}

// Tape and Area: a second press returns to standard measuring with every filter.
void toggleSpecialMode(bvxgl::SmartMeasureManipulator& tool, bvxgl::SCMeasure* measure, short mode, short filter,
                       short& newFilter)
{
    if (measure) {
        measure->tmpReset();
        measure->highlighted.clear();
        measure->m_selected.clear();
    }
    if (tool.getMode() == mode) {
        tool.setMode(MODE_STANDARD);
        newFilter = FILTER_ALL;
    } else {
        tool.setMode(mode);
        newFilter = filter;
    }
}

} // namespace

MeasureTool::MeasureTool(std::shared_ptr<bvxgl::Cursor> cursors) : m_cursors(std::move(cursors)) {}

MeasureTool::~MeasureTool() = default;

bool MeasureTool::isPlaneFilterAvailable(const std::shared_ptr<bvxsg::SCInfo>& info)
{
    if (!info || std::wstring(info->file()).empty())
        return true;
    switch (info->viewCode) {
    case 9:
    case 11:
    case 12:
    case 14:
    case -1:
        return false;
    default:
        return true;
    }
}

bool MeasureTool::command(unsigned int id, const std::shared_ptr<bvx::IDocument>& document,
                          const std::shared_ptr<bvx::IUpdater>& updater)
{
    if (!document)
        return false;
    m_updater = updater;
    if (!m_measure)
        return false;
    bvxgl::SmartMeasureManipulator& tool = *m_measure;
    const auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    short filter = tool.getFilter();
    switch (id) {
    case CMD_MEASURE:
        if (tool.getMode() == MODE_OFF) {
            if (measure)
                measure->m_saveMode = bvxgl::SAVE_MEASURE;
            tool.setMode(MODE_STANDARD);
            tool.setUpdater(m_updater);
            if (filter == 0)
                tool.setFilter(FILTER_ALL);
        } else {
            tool.setMode(MODE_OFF);
            tool.setFilter(FILTER_ALL);
        }
        break;
    case CMD_POINT:
        tool.setFilter(short(filter ^ FILTER_POINTS));
        break;
    case CMD_EDGE:
        tool.setFilter(filter & FILTER_LINES ? short(filter & ~(FILTER_LINES | FILTER_ARCS))
                                             : short(filter | FILTER_LINES | FILTER_ARCS));
        break;
    case CMD_PLANE:
        if (filter & FILTER_PLANES)
            filter = short(filter & ~FILTER_PLANES);
        else if (isPlaneFilterAvailable(bvx::schema<bvxsg::SCInfo>(document)))
            filter = short(filter | FILTER_PLANES);
        tool.setFilter(filter);
        break;
    case CMD_STANDARD:
        tool.setMode(MODE_STANDARD);
        tool.setFilter(FILTER_ALL);
        break;
    case CMD_TAPE:
        toggleSpecialMode(tool, measure.get(), MODE_TAPE, FILTER_LINES, filter);
        tool.setFilter(filter);
        break;
    case CMD_AREA:
        toggleSpecialMode(tool, measure.get(), MODE_AREA, FILTER_PLANES, filter);
        tool.setFilter(filter);
        break;
    case CMD_CLEAR_ALL:
        tool.clearAll();
        break;
    case CMD_SETTINGS:
        m_openSettingsPage = true;
        break;
    case CMD_BOUNDING_BOX:
        if (measure)
            measure->toggle = !measure->toggle;
        break;
    default:
        break;
    }
    return true;
}

void MeasureTool::refreshView(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!renderer)
        return;
    for (const auto& m : renderer->manipulators)
        if (auto* markup = dynamic_cast<bvxgl::IMarkupManipulator*>(m.get())) {
            markup->init();
            break;
        }
    if (!renderer->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
}

void MeasureTool::state(unsigned int id, bvxui::CmdUI& state)
{
    if (!m_measure) {
        state.enabled = false;
        state.checked = false;
        return;
    }
    if (!m_document)
        return;
    const auto measure = bvx::schema<bvxgl::SCMeasure>(m_document);
    if (!measure || measure->m_saveMode != bvxgl::SAVE_MEASURE)
        return;
    state.enabled = true;
    const short mode = m_measure->getMode();
    const short filter = m_measure->getFilter();
    switch (id) {
    case CMD_MEASURE:
        state.checked = mode != MODE_OFF;
        m_openSettingsPage = mode != MODE_OFF;
        break;
    case CMD_POINT: state.checked = (filter & FILTER_POINTS) != 0; break;
    case CMD_EDGE: state.checked = (filter & FILTER_LINES) != 0; break;
    case CMD_ARC: state.checked = (filter & FILTER_ARCS) != 0; break;
    case CMD_PLANE: state.checked = (filter & FILTER_PLANES) != 0; break;
    case CMD_LINEAR: state.checked = mode == 2; break;
    case CMD_RADIAL: state.checked = mode == 8; break;
    case CMD_ANGULAR: state.checked = mode == 16; break;
    case CMD_STANDARD: state.checked = mode != MODE_OFF && mode != MODE_TAPE && mode != MODE_AREA; break;
    case CMD_TAPE: state.checked = mode == MODE_TAPE; break;
    case CMD_AREA: state.checked = mode == MODE_AREA; break;
    case CMD_BOUNDING_BOX: state.checked = measure->toggle; break;
    case CMD_FILTERS: state.checked = false; break;
    default: break;
    }
}

void MeasureTool::hint(short code, const std::shared_ptr<bvx::IDocument>& document)
{
    switch (code) {
    case bvx::HINT_STARTUP:
        if (document)
            m_document = document;
        break;
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_PLUGINS_RESCANNED:
        setUp(document);
        break;
    case bvx::HINT_25:
        if (!m_measure)
            setUp(document);
        break;
    case bvx::HINT_BEFORE_OPEN:
        if (m_measure)
            if (auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document))
                renderer->manipulators.remove(m_measure);
        m_measure.reset();
        break;
    case bvx::HINT_DISPLAY_STAGE_1:
        installProfiler(m_document);
        break;
    case bvx::HINT_ALL_VISIBLE:
        updateMeasurementVisibility(m_document);
        break;
    default:
        break;
    }
}

void MeasureTool::installProfiler(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    if (!clipping)
        return;
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    clipping->profiler = std::make_shared<AdvancedClipProfiler>(document, info ? info->tolerance : 0.001f);
}

void MeasureTool::setUp(const std::shared_ptr<bvx::IDocument>& document)
{
    if (!document)
        return;
    m_document = document;
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    const auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    installProfiler(document);
    if (!renderer)
        return;
    eraseFirst<bvxgl::IMeasureManipulator>(renderer->manipulators);
    eraseFirst<bvxgl::HighlightManipulator>(renderer->manipulators);
    if (measure && measure->m_settings)
        loadMeasureSettings(*measure->m_settings);
    if (!m_measure) {
        m_measure = std::make_shared<bvxgl::SmartMeasureManipulator>(document, m_cursors, m_updater);
        if (measure)
            measure->m_saveMode = bvxgl::SAVE_MEASURE;
    }
    m_measure->init();
    renderer->manipulators.insert(m_measure);
    m_measure->setFilter(isPlaneFilterAvailable(info) ? short(FILTER_ALL) : short(FILTER_LINES | FILTER_ARCS));
    if (!m_select)
        m_select = std::make_shared<bvxgl::MeasureSelectManipulator>(document);
    m_select->init();
    renderer->manipulators.insert(m_select);
}

void MeasureTool::updateMeasurementVisibility(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    const auto runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    if (!measure || !runtime || measure->resultList.empty())
        return;
    const std::vector<bool>& visible = runtime->visibility.nodeVisible;
    auto update = [&visible](const std::vector<std::shared_ptr<bvxgl::MeasureRT>>& results) {
        for (const auto& result : results) {
            if (!result || result->m_nodes.empty())
                continue;
            bool shown = true;
            for (int node : result->m_nodes)
                if (node >= 0 && static_cast<std::size_t>(node) < visible.size() && !visible[std::size_t(node)])
                    shown = false;
            result->shown = shown;
        }
    };
    update(measure->resultList);
    if (measure->deltaData)
        update(measure->deltaData->results);
}

} // namespace bvxmeasure
