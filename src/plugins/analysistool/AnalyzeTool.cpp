#include "AnalyzeTool.h"

#include "data/SCAnalytics.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"
#include "datatools/SelectionUtils.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "framework/Preferences.h"
#include "framework/SchemaOf.h"
#include "framework/ui/CmdUI.h"
#include "renderer/manip/CameraManipulator.h"
#include "renderer/manip/SelectManipulator.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/PickResult.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PickResultSorter.h"

namespace bvxanalysis {


namespace {

template <typename T> std::shared_ptr<T> firstTool(const std::shared_ptr<bvx::IDocument>& document)
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!renderer)
        return nullptr;
    for (const auto& m : renderer->manipulators)
        if (auto tool = std::dynamic_pointer_cast<T>(m))
            return tool;
    return nullptr;
}

} // namespace

IAnalysisDialog::~IAnalysisDialog() = default;

// ---- Filter and Selector ----

Filter::Filter(std::shared_ptr<bvx::IDocument> document) : document(std::move(document)), m_flags(bvxgl::PICK_DEFAULT)
{
}

const bvxgl::PICKFLAGS& Filter::flags() const { return m_flags; }

void Filter::apply(const std::vector<bvxgl::PickResult>& hits)
{
    bvxgl::FilterResult& out = result();
    out.clear();
    const bvxglutils::SortedPickResults sorted = bvxglutils::sortPickResults(hits);
    if (sorted.empty())
        return;
    for (unsigned int name : *sorted.begin())
        if ((name >> 28) == 4)
            out.meshes.push_back(int(name & 0x0FFFFFFF));
}

Selector::Selector(std::shared_ptr<bvx::IDocument> document) : document(std::move(document)) {}

void Selector::apply(unsigned int modifiers, const bvxgl::FilterResult& result)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    if (!rt)
        return;
    bvxsgutils::SelectionUtils::merge(rt);
    bvxsg::SelectionRT& sel = rt->selection;
    sel.nodes.clear();
    sel.meshRows.clear();
    sel.faces.clear();
    sel.polylineRows.clear();
    sel.edges.clear();
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if ((modifiers & bvxgl::KEYFLAG_CONTROL) || (renderer && renderer->renderMode == bvxgl::WIREFRAME))
        return;
    for (int row : result.meshes)
        sel.meshRows.insert(row);
    bvxsgutils::SelectionUtils::seperate(bvx::schema<bvxsg::SCPmi>(document), rt, 127);
}

// ---- AnalyzeManipulator ----

AnalyzeManipulator::AnalyzeManipulator(std::shared_ptr<bvx::IDocument> document, DialogFactory factory)
    : bvxgl::IManipulator(nullptr), m_document(std::move(document)), m_factory(std::move(factory))
{
}

AnalyzeManipulator::~AnalyzeManipulator() = default;

bvxgl::FrameStatus AnalyzeManipulator::mouseButtonDown(bvxgl::FrameStatus, unsigned int, bvxgl::MouseButton, int, int)
{
    return bvxgl::NOT_CONSUMED;
}
bvxgl::FrameStatus AnalyzeManipulator::mouseButtonUp(bvxgl::FrameStatus, unsigned int, bvxgl::MouseButton, int, int)
{
    return bvxgl::NOT_CONSUMED;
}
bvxgl::FrameStatus AnalyzeManipulator::mouseMotion(unsigned int, int, int) { return bvxgl::NOT_CONSUMED; }
bvxgl::FrameStatus AnalyzeManipulator::mouseWheel(unsigned int, int) { return bvxgl::NOT_CONSUMED; }
bvxgl::FrameStatus AnalyzeManipulator::keyUp(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int)
{
    return bvxgl::NOT_CONSUMED;
}

bvxgl::FrameStatus AnalyzeManipulator::keyDown(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int)
{
    if (m_dialog) {
        closeDialog();
        return bvxgl::CONSUMED;
    }
    if (active) {
        active = false;
        giveBack();
        return bvxgl::CONSUMED;
    }
    return bvxgl::NOT_CONSUMED;
}

void AnalyzeManipulator::setUpdater(std::shared_ptr<bvx::IUpdater> updater) { m_updater.swap(updater); }

void AnalyzeManipulator::activate()
{
    auto filter = std::make_shared<Filter>(m_document);
    auto selector = std::make_shared<Selector>(m_document);
    m_selectManipulator = firstTool<bvxgl::SelectManipulator>(m_document);
    if (m_selectManipulator) {
        m_savedFilter = m_selectManipulator->getCurrFilter();
        m_savedSelector = m_selectManipulator->getCurrSelector();
        m_selectManipulator->customize(filter, selector);
    }
    m_cameraManipulator = firstTool<bvxgl::CameraManipulator>(m_document);
    if (m_cameraManipulator) {
        m_savedOperation = m_cameraManipulator->getOperation();
        m_cameraManipulator->setOperation(bvxgl::CameraManipulator::SELECT);
    }
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (m_selectManipulator && m_cameraManipulator && rt && rt->selection.nodes.size() == 1)
        showAnalysis();
}

void AnalyzeManipulator::giveBack()
{
    if (m_selectManipulator)
        m_selectManipulator->customize(m_savedFilter, m_savedSelector);
    if (m_cameraManipulator)
        m_cameraManipulator->setOperation(bvxgl::CameraManipulator::Operation(m_savedOperation));
}

void AnalyzeManipulator::restoreTools() { giveBack(); }

void AnalyzeManipulator::closeDialog()
{
    if (!m_dialog)
        return;
    std::shared_ptr<IAnalysisDialog> dialog;
    dialog.swap(m_dialog);
    dialog->destroy();
}

void AnalyzeManipulator::showAnalysis()
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt || rt->selection.nodes.empty())
        return;
    const int key = rt->selection.nodes.getValue(0);
    const std::vector<std::shared_ptr<IAnalyze>> sections{std::make_shared<AnalyzeBBox>(m_document, key),
                                                          std::make_shared<AnalyzeBOM>(m_document, key),
                                                          std::make_shared<AnalyzeAttributes>(m_document, key)};
    bool shown = true;
    if (!m_dialog && m_factory) {
        m_dialog = m_factory(m_document, m_updater);
        if (m_dialog && !m_dialog->create()) {
            m_dialog.reset();
            shown = false;
        }
    }
    if (shown && m_dialog) {
        m_dialog->populate(sections, key);
        m_dialog->show();
    }
    if (auto analytics = bvx::schema<bvxsg::SCAnalytics>(m_document))
        analytics->addEvent(L"analyze");
}

void AnalyzeManipulator::reset()
{
    if (!m_selectManipulator)
        return;
    giveBack();
    m_savedFilter.reset();
    m_savedSelector.reset();
    m_selectManipulator.reset();
    closeDialog();
}

bool AnalyzeManipulator::stillInstalled(const std::shared_ptr<bvxgl::IManipulator>& tool) const
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    return tool && renderer && renderer->manipulators.contains(tool);
}

void AnalyzeManipulator::switchOffForHint()
{
    if (active) {
        if (m_selectManipulator && stillInstalled(m_selectManipulator))
            m_selectManipulator->customize(m_savedFilter, m_savedSelector);
        if (m_cameraManipulator && stillInstalled(m_cameraManipulator))
            m_cameraManipulator->setOperation(bvxgl::CameraManipulator::Operation(m_savedOperation));
        closeDialog();
    }
    active = false;
}

// ---- AnalyzePlugin ----

AnalyzePlugin::AnalyzePlugin(DialogFactory factory, RibbonBuilder ribbon)
    : bvxui::IGUIPlugin(L"{96BB0072-B7EB-4BB3-A1BE-EE05489E5D51}"), m_factory(std::move(factory)),
      m_ribbon(std::move(ribbon))
{
}

AnalyzePlugin::~AnalyzePlugin()
{
    if (m_manipulator)
        m_manipulator->closeDialog();
}

std::shared_ptr<bvx::Preferences> AnalyzePlugin::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&)
{
    return nullptr;
}

void AnalyzePlugin::AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    if (m_ribbon && resources)
        m_ribbon(ribbon, resources);
}

void AnalyzePlugin::OnCommand(bvx::HWND, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (!app || !app->getDocument() || localId != kCommand || !m_manipulator)
        return;
    const bool wasOn = m_manipulator->active;
    m_manipulator->active = !wasOn;
    if (!wasOn) {
        m_manipulator->setUpdater(app->getUpdater());
        m_manipulator->activate();
    } else {
        m_manipulator->restoreTools();
        m_manipulator->closeDialog();
    }
}

void AnalyzePlugin::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (!state)
        return;
    state->enabled = true;
    state->checked = localId == kCommand && m_manipulator && m_manipulator->active;
}

void AnalyzePlugin::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    std::shared_ptr<bvx::IDocument> document = hint->getDocument();
    if (!document)
        return;
    switch (hint->getType()) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case 8:
    case 18:
    case 25: {
        if (!m_manipulator || m_manipulator->document() != document) {
            if (m_manipulator)
                m_manipulator->closeDialog();
            m_manipulator = std::make_shared<AnalyzeManipulator>(document, m_factory);
        }
        if (auto renderer = bvx::schema<bvxgl::SCRenderer>(document))
            renderer->manipulators.insert(m_manipulator);
        m_manipulator->switchOffForHint();
        break;
    }
    case bvx::HINT_VISIBILITY_CHANGED: {
        if (!m_manipulator || !m_manipulator->active)
            break;
        auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
        if (!rt)
            break;
        const int count = rt->selection.nodes.size();
        if (count == 1)
            m_manipulator->showAnalysis();
        else if (count == 0)
            m_manipulator->closeDialog();
        break;
    }
    case 5:
        if (m_manipulator)
            m_manipulator->reset();
        break;
    default: break;
    }
}

} // namespace bvxanalysis
