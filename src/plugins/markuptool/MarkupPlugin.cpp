/*
 * Connects the ribbon's commands to two input handlers kept in the renderer's list: the plug-in's
 * own markup manipulator and the measuring one, which dimensions borrow. Document hints drive the
 * lifetime: one of them builds and registers the manipulator, later ones idle it, clear its
 * temporary state or drop it before another file opens. Until it exists, commands do nothing. Each
 * accepted command first idles both handlers and only then switches on what it needs, so two modes
 * never overlap. A last hint brings the markups' shown flags in line with the nodes' visibility.
 */
#include "MarkupPlugin.h"

#include "MarkupManipulator.h"
#include "framework/SchemaOf.h"

#include "renderer/measure/IMeasureManipulator.h"

#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCTempGraphics.h"
#include "data/SCView.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "framework/ui/IResourceManager.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PickFilters.h"

#include <algorithm>

namespace bvxmarkup {

namespace {

void usageEvent(const std::shared_ptr<bvx::IDocument>& document)
{
    if (auto analytics = bvx::schema<bvxsg::SCAnalytics>(document))
        analytics->addEvent(L"markup");
}

// The manipulator mode a command switches on and is checked in; -2 for none.
int modeOf(unsigned int id)
{
    switch (id) {
    case CMD_NOTE: return 0;
    case CMD_LEADER: return 1;
    case CMD_FCF: return 8;
    case CMD_DIMENSION: return 3;
    case CMD_DATUM_FEATURE: return 4;
    case CMD_BALLOON: return 2;
    case CMD_DATUM_TARGET: return 5;
    case CMD_CIRCLE: return 6;
    case CMD_RECTANGLE: return 7;
    default: return -2;
    }
}

// Hint 13: a model view was added.
void viewAdded(const std::shared_ptr<bvx::IApplication>& app, const std::shared_ptr<bvx::IDocument>& document)
{
    // The hint lives on the stack, so it is valid only during the update call.
    if (auto updater = app->getUpdater()) {
        bvxui::Hint hint(bvx::HINT_MODEL_VIEW_ADDED, document);
        updater->update(&hint);
    }
}

} // namespace

MarkupPlugin::MarkupPlugin() : bvxui::IGUIPlugin(L"{54618DEC-64E8-4147-B20D-9A15ABB5743E}") {}

MarkupPlugin::~MarkupPlugin() = default;

std::wstring MarkupPlugin::getName() const { return L"Markup and Collaboration"; }

void MarkupPlugin::AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    // The lambda holds its own reference to the resource manager, so the mapping stays usable
    // after this call returns. Without a manager the local ids are used unchanged.
    addMarkupRibbon(ribbon, [resources](unsigned int local) { return resources ? resources->getCommandId(local) : local; });
}

// Returns the first measuring manipulator found, already set to mode 0, or null. The pointer is
// borrowed from the renderer's list, so use it within the current call and don't store it.
bvxgl::IMeasureManipulator* MarkupPlugin::stopMeasureManipulator(const std::shared_ptr<bvxgl::SCRenderer>& renderer)
{
    if (!renderer)
        return nullptr;
    for (const auto& m : renderer->manipulators)
        if (auto measure = dynamic_cast<bvxgl::IMeasureManipulator*>(m.get())) {
            measure->setMode(0);
            return measure;
        }
    return nullptr;
}

void MarkupPlugin::OnCommand(bvx::HWND frame, unsigned int id, std::shared_ptr<bvx::IApplication> app)
{
    if (!app || !m_manipulator)
        return;
    auto document = app->getDocument();
    if (!document)
        return;
    // A document without a file name, or lacking one of these schemas, is refused before anything
    // changes, so a running mode stays on.
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!info || !pmi || !renderer || std::wstring(info->file()).empty())
        return;
    m_manipulator->setApplication(app);
    m_updater = app->getUpdater();
    // Both handlers are stopped before the switch. A command that bails out below, such as Add
    // View with no view made, therefore still ends the previous mode.
    m_manipulator->setMode(-1);
    bvxgl::IMeasureManipulator* measure = stopMeasureManipulator(renderer);
    switch (id) {
    case CMD_NOTE:
    case CMD_LEADER:
        m_manipulator->setFilter(15);
        // The manipulator may have been built before any command ran, when m_updater was still
        // null, so the current updater is handed over here.
        m_manipulator->setUpdater(m_updater);
        m_manipulator->setMode(id == CMD_NOTE ? 0 : 1);
        usageEvent(document);
        break;
    case CMD_ADD_VIEW:
        // A result of -1 means no view was added: neither the usage event nor the hint is sent.
        if (addModelView(document) == -1)
            break;
        usageEvent(document);
        viewAdded(app, document);
        break;
    case CMD_ADD_SECTION:
        addSectionView(app, frame,
                       {markupText(111, L"Please remove additional section planes.\nOnly one section plane is supported."),
                        markupText(112, L"Add a Section View"),
                        markupText(113, L"Please deactivate the current model view to add new section model view.")},
                       m_message);
        viewAdded(app, document);
        usageEvent(document);
        break;
    case CMD_FCF:
    case CMD_DATUM_FEATURE:
    case CMD_BALLOON:
    case CMD_DATUM_TARGET:
    case CMD_CIRCLE:
    case CMD_RECTANGLE:
        // A datum feature refers to a face; the others to a face, an edge or a point.
        m_manipulator->setFilter(id == CMD_DATUM_FEATURE ? 8 : 15);
        m_manipulator->setUpdater(m_updater);
        m_manipulator->setMode(modeOf(id));
        usageEvent(document);
        break;
    case CMD_DIMENSION: {
        auto clipping = bvx::schema<bvxgl::SCClipping>(document);
        // With clipping on, one section plane is accepted and two or more refuse the dimension;
        // planes present while clipping is off don't count.
        if (!clipping || (clipping->clippingOn && clipping->planes.size() > 1))
            break;
        auto ms = bvx::schema<bvxgl::SCMeasure>(document);
        if (measure && ms) {
            // Tells the measuring tool's schema to save the result as a markup. The setting
            // outlasts this command; HINT_PMI_FROM_MARKUP switches it back to SAVE_MEASURE.
            ms->m_saveMode = bvxgl::SAVE_MARKUP;
            usageEvent(document);
            measure->setMode(27);
            measure->setFilter(15);
            // The measuring tool does the picking; mode 3 here is what makes the Dimension button
            // show as checked.
            m_manipulator->setMode(3);
            measure->setUpdater(m_updater);
        }
        m_manipulator->setUpdater(m_updater);
        break;
    }
    default:
        break;
    }
}

void MarkupPlugin::OnUpdateCommand(bvx::HWND, unsigned int id, bvxui::CmdUI* state)
{
    if (!state)
        return;
    // Set before the manipulator check, so the buttons are enabled even while no manipulator
    // exists.
    state->enabled = true;
    if (!m_manipulator)
        return;
    const int mode = modeOf(id);
    if (mode != -2)
        state->checked = m_manipulator->getMode() == mode;
}

void MarkupPlugin::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    auto document = hint->getDocument();
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    switch (hint->getType()) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_PLUGINS_RESCANNED:
    case bvx::HINT_25:
        if (!document)
            return;
        // Several hints lead here for one document. The manipulator is built on the first and
        // kept, along with the document it was given, until HINT_BEFORE_OPEN drops it. Dialogs and
        // cursors set on the plug-in after that reach only the next one.
        if (!m_manipulator) {
            m_manipulator = std::make_shared<MarkupManipulator>(document, m_cursors, m_updater, m_dialog);
            m_manipulator->setGdtDialogs(m_gdtDialogs);
            m_manipulator->init();
        }
        if (renderer)
            renderer->manipulators.insert(m_manipulator);
        m_manipulator->setContext(nullptr, nullptr);
        break;
    case bvx::HINT_11:
    case bvx::HINT_ANIMATION_RESET:
        if (!document || !renderer)
            return;
        {
            bvxgl::IMeasureManipulator* measure = stopMeasureManipulator(renderer);
            if (m_manipulator)
                m_manipulator->setMode(-1);
            if (measure)
                measure->setFilter(15);
        }
        break;
    case bvx::HINT_BEFORE_OPEN:
        if (m_manipulator) {
            m_manipulator->setContext(nullptr, nullptr);
            // The removal needs the pointer, so it comes before the reset; otherwise the
            // renderer's list would keep the old manipulator.
            if (renderer)
                renderer->manipulators.remove(m_manipulator);
            m_manipulator.reset();
        }
        break;
    case bvx::HINT_HOME_STATE:
        if (auto graphics = bvx::schema<bvxsg::SCTempGraphics>(document))
            graphics->cleanup();
        if (auto markup = bvx::schema<bvxgl::SCMarkup>(document)) {
            // Only temporary picks and points go; the manipulator's mode is left alone.
            markup->tmpReset();
            fields::pickedEntities(*markup).clear();
            fields::hoverPicks(*markup).clear();
            fields::auxPoints(*markup).clear();
            fields::leaderPoints(*markup).clear();
        }
        break;
    case bvx::HINT_PMI_FROM_MARKUP:
        if (auto ms = bvx::schema<bvxgl::SCMeasure>(document))
            ms->m_saveMode = bvxgl::SAVE_MEASURE;
        if (m_manipulator)
            m_manipulator->setMode(-1);
        if (auto graphics = bvx::schema<bvxsg::SCTempGraphics>(document))
            graphics->cleanup();
        break;
    case bvx::HINT_ALL_VISIBLE:
        refreshMarkupVisibility(document);
        break;
    default:
        break;
    }
}

void MarkupPlugin::refreshMarkupVisibility(const std::shared_ptr<bvx::IDocument>& document)
{
    auto markup = bvx::schema<bvxgl::SCMarkup>(document);
    if (!markup || !bvx::schema<bvxsg::SCSceneRT>(document))
        return;
    for (const MarkupPtr& m : fields::markupList(*markup))
        if (m)
            updateMarkupShown(document, m);
}

// Works in two stages. The first hidden node clears the flag and ends the call. If none is hidden,
// the flag is only ever raised, and only through the active view's list; in every other case it
// keeps its value. For example, with nodes 3 and 12 and ten visibility bits, 12 is skipped and
// node 3 alone decides.
void updateMarkupShown(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    if (!rt || !markup || fields::attachedNodes(*markup).empty())
        return;
    const auto& bits = rt->visibility.nodeVisible;
    for (int node : fields::attachedNodes(*markup)) {
        // A key outside the visibility bits names no node of this model: skipped.
        if (node < 0 || static_cast<std::size_t>(node) >= bits.size())
            continue;
        if (!bits[static_cast<std::size_t>(node)]) {
            markup->shown = false;
            return;
        }
    }
    auto view = bvx::schema<bvxsg::SCView>(document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    auto schema = bvx::schema<bvxgl::SCMarkup>(document);
    if (!view || view->viewValue2 == -1 || !pmi || !schema)
        return;
    int key = -1;
    // The map runs from PMI key to markup, so the key is found by a linear search; -1 stays when
    // the markup has no PMI.
    for (const auto& entry : schema->markupsByPmi)
        if (entry.second == markup) {
            key = entry.first;
            break;
        }
    const int v = view->viewValue2;
    // The view number indexes viewPmis directly, so it is checked against both ends first.
    if (key == -1 || v < 0 || v >= pmi->viewPmis.size())
        return;
    const std::vector<int>& listed = pmi->viewPmis.getValue(v);
    if (std::find(listed.begin(), listed.end(), key) != listed.end())
        markup->shown = true;
}

} // namespace bvxmarkup
