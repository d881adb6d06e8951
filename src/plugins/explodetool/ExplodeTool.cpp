/*
 * Runs the explode command and undoes it when the view is reset. A command collects the node tree
 * into an explosion graph, lets the graph write moved matrices into the scene's transforms,
 * refreshes the runtime rows and aims the camera at the new bounds. Undoing copies the saved
 * transforms and boxes back from the document's SCExplodeComp, so that table has to be filled
 * while the parts are in place. The graph and the exploded flag carry over from one command or
 * hint to the next: the graph spares a second build, and the flag keeps parts from being moved
 * twice.
 */
#include "ExplodeTool.h"

#include "ExplodeTraverser.h"
#include "SCExplodeComp.h"
#include "data/SchemaIds.h"
#include "framework/IUpdater.h"
#include "framework/SchemaOf.h"
#include "framework/ui/Hint.h"

#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/NodeUtils.h"
#include "datatools/ResourceLoader.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IHint.h"
#include "framework/ui/CmdUI.h"
#include "math/MatrixUtils.h"
#include "platform/DataFolder.h"
#include "platform/TextCodec.h"
#include "renderer/manip/ViewState.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"

#include <chrono>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace bvxex {


namespace {

const wchar_t* const kModule = L"explodetool.so";

// Gathers the document's schemas for one operation. Any member may be null when the document lacks
// that schema, so callers test the ones they need before using them.
struct Scene
{
    explicit Scene(const std::shared_ptr<bvx::IDocument>& d)
        : res(bvx::schema<bvxsg::SCSceneRes>(d)),
          topo(bvx::schema<bvxsg::SCSceneTopo>(d)), pmi(bvx::schema<bvxsg::SCPmi>(d)),
          rt(bvx::schema<bvxsg::SCSceneRT>(d)),
          renderer(bvx::schema<bvxgl::SCRenderer>(d)),
          info(bvx::schema<bvxsg::SCInfo>(d)), explode(bvx::schema<SCExplodeComp>(d))
    {
    }

    // Carries every node's world matrix into the runtime rows.
    void refreshRuntime() const
    {
        // Dereferences rt's companions res, topo and info without a test, so callers check them
        // first. The walk starts from the identity and therefore yields world matrices; it must
        // run after the transforms were changed, or the runtime rows keep the old positions.
        auto updater = std::make_shared<RuntimeTransformBBoxUpdater>(rt, topo, res, explode, &res->boxes);
        bvxsgutils::NodeUtils::traverse(topo->nodeTree, res->transforms, topo->nodeTransform, info->rootNode,
                                        bvxmath::MatrixUtils::createIdentity(), updater);
    }

    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxsg::SCInfo> info;
    std::shared_ptr<SCExplodeComp> explode;
};

void freshSchema(const std::shared_ptr<bvx::IDocument>& document)
{
    // The new table is installed before the snapshot is taken. It replaces the earlier one
    // together with its saved values, so exploded parts must be put back before this call.
    document->setSchema(SCExplodeComp::TYPE, std::make_shared<SCExplodeComp>());
    SCExplodeComp::snapshotScene(document);
}

} // namespace

ExplodeTool::ExplodeTool() : ExplodeTool(Hooks()) {}

ExplodeTool::ExplodeTool(Hooks hooks)
    : bvxui::IGUIPlugin(L"{9CD55719-DB26-45D0-A51D-26D8CD2555A1}"), m_hooks(std::move(hooks))
{
}

ExplodeTool::~ExplodeTool() = default;

std::wstring ExplodeTool::getName() const
{
    // The name is looked up on first use and then kept; an empty result is not kept as an answer,
    // so the next call asks again.
    if (m_name.empty())
        m_name = bvxsgutils::ResourceLoader::getString(kModule, 101);
    return m_name;
}

std::shared_ptr<bvx::Preferences> ExplodeTool::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&)
{
    return nullptr;
}

void ExplodeTool::AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    if (m_hooks.ribbon && resources)
        m_hooks.ribbon(ribbon, resources);
}

void ExplodeTool::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (!state)
        return;
    // Other commands stay enabled. Explode depends on the document remembered from the last
    // display hint, not on one passed in.
    state->enabled = localId != kCommand || SCExplodeComp::isExplodeAvailable(document);
}

void ExplodeTool::OnCommand(bvx::HWND, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (!app || localId != kCommand)
        return;
    std::shared_ptr<bvx::IDocument> doc = app->getDocument();
    if (!doc)
        return;
    if (auto analytics = bvx::schema<bvxsg::SCAnalytics>(doc))
        analytics->addEvent(L"explode");
    {
        // The holder lives to the end of this block, so the wait cursor covers the explosion and
        // the repaint but is gone before the hint below reaches the other tools.
        std::shared_ptr<void> wait = m_hooks.waitCursor ? m_hooks.waitCursor() : nullptr;
        explode(doc);
        auto renderer = bvx::schema<bvxgl::SCRenderer>(doc);
        if (renderer && !renderer->canvases.empty()) {
            bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
            if (m_hooks.repaint)
                m_hooks.repaint();
        }
    }
    // Set after the call because explode() reads the flag to decide whether to move anything. A
    // second command finds it set and leaves the transforms alone.
    exploded = true;
    // The parts moved: the tools that follow a component (the move tool's triad and position
    // fields, the section planes) are told as after a move.
    if (const auto updater = app->getUpdater()) {
        bvxui::Hint moved(bvx::HINT_COMPONENT_MOVED, doc);
        updater->update(&moved);
    }
}

void ExplodeTool::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    std::shared_ptr<bvx::IDocument> doc = hint->getDocument();
    if (!doc)
        return;
    const bool hasSchema = bvx::schema<SCExplodeComp>(doc) != nullptr;
    switch (hint->getType()) {
    case bvx::HINT_DOCUMENT_DISPLAYED:
        document = doc;
        // A document without a table is new to the tool, so the graph and flag are dropped before
        // its parts are recorded. One that already has its table keeps both.
        if (!hasSchema) {
            graph.reset();
            exploded = false;
            freshSchema(doc);
        }
        break;
    case bvx::HINT_DISPLAY_FIT:
        if (hasSchema) {
            // The order matters: restore() reads the saved rows that cleanup() and the new table
            // then discard. The graph goes too, since its matrices and boxes describe the scene as
            // it was collected.
            restore(doc);
            graph.reset();
            exploded = false;
            bvx::schema<SCExplodeComp>(doc)->cleanup();
            freshSchema(doc);
        }
        break;
    case bvx::HINT_HOME_STATE: {
        // The senders of the home view (camera commands, gestures) start the camera's way to the
        // isometric view themselves before this hint, aimed at the model as it was then; with
        // the parts still apart that is the exploded model's centre and size. Once the parts
        // are back the way is set anew, from where the camera is, onto the whole model.
        if (hasSchema) {
            restore(doc, false);
            // The flag is read before it is cleared: the camera's way is set anew only if parts
            // had really been apart, while the restore runs either way.
            if (exploded)
                reaimHomeView(doc);
            exploded = false;
        }
        break;
    }
    case bvx::HINT_ANIMATION_RESET:
        // A reset view or a model view made current: the parts go back in place; the camera is
        // the one that was just set (a model view's own), so it stays. The next Explode moves
        // the parts again (the graph stays). Parts that are in place stay untouched: another
        // tool (the move tool) may have placed them.
        if (hasSchema && exploded) {
            restore(doc, false);
            exploded = false;
        }
        break;
    default: break;
    }
}

std::uint64_t ExplodeTool::now() const
{
    // A clock hook replaces the real one, for instance in tests. The steady clock is used
    // otherwise because it never runs backwards, so the unsigned difference of two readings cannot
    // wrap.
    if (m_hooks.clock)
        return m_hooks.clock();
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

void ExplodeTool::explode(const std::shared_ptr<bvx::IDocument>& doc)
{
    const std::uint64_t start = now();
    Scene s(doc);
    if (!s.res || !s.topo || !s.info)
        return;
    const float tolerance = s.info->tolerance;
    bool built = false;
    // Each step feeds the next: the boxes decide which nodes take part, the candidates name the
    // meshes whose faces are tested for coverage, and covered faces are passed over when contacts
    // are confirmed. A walk that met no node gives an empty graph instead of null, so the calls
    // below need no test.
    if (!graph) {
        auto collector = std::make_shared<ExplodeTraverser>(s.topo, s.res);
        bvxsgutils::NodeUtils::traverse(s.topo->nodeTree, s.res->transforms, s.topo->nodeTransform, s.info->rootNode,
                                        bvxmath::MatrixUtils::createIdentity(), collector);
        graph = collector->graph ? collector->graph : std::make_shared<ExplosionGraph>();
        graph->computeBoxes();
        graph->findContactCandidates(&tolerance);
        graph->markCoveredFaces(s.topo, s.res, nullptr, tolerance);
        graph->confirmContacts(s.topo, s.res, nullptr, tolerance);
        built = true;
    }
    if (!exploded) {
        graph->applyTranslations(s.topo, s.res, graph->halfRootRadius(), tolerance);
        // The transforms have just changed, and the box query below is handed the runtime rows, so
        // these are brought up to date first.
        if (s.rt)
            s.refreshRuntime();
        bvxsg::BBox box = bvxsgutils::BBoxUtils::get(s.res, s.topo, s.pmi, s.rt, s.info->rootNode, false, false);
        bvxmath::Tuple<float, 3> centre;
        float radius = 0;
        bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
        if (s.renderer && s.renderer->camera && box.valid) {
            bvxgl::CameraHelper::reInit(centre, radius, s.renderer->camera);
            bvxgl::CameraHelper::lookAt(centre, radius, s.renderer->camera);
        }
    }
    // Only a command that built the graph is logged; the time then covers building, moving and
    // aiming the camera.
    if (built)
        logExplodeTime(start, s.info->file());
}

void ExplodeTool::restore(const std::shared_ptr<bvx::IDocument>& doc, bool fitCamera)
{
    Scene s(doc);
    if (!s.explode)
        return;
    if (s.res) {
        const SCExplodeComp& e = *s.explode;
        // The stored value j is both the row in the scene and the row in the saved copy: with j =
        // 3, saved row 3 goes back to scene row 3. Rows outside either list are skipped. Nodes
        // sharing a row write the same saved value again, which changes nothing.
        for (int k = 0; k < e.nodeTransformKeys.size(); ++k) {
            const int j = e.nodeTransformKeys.getValue(k);
            if (j >= 0 && j < s.res->transforms.size() && j < e.savedTransforms.size())
                s.res->transforms.setValue(j, e.savedTransforms.getValue(j));
        }
        for (int k = 0; k < e.nodeBoxKeys.size(); ++k) {
            const int j = e.nodeBoxKeys.getValue(k);
            if (j >= 0 && j < s.res->boxes.size() && j < e.savedBoxes.size())
                s.res->boxes.setValue(j, e.savedBoxes.getValue(j));
        }
        // The runtime rows and the boxes are derived from the transforms, so they are recomputed
        // only after the saved rows are back.
        if (s.topo && s.info) {
            if (s.rt)
                s.refreshRuntime();
            bvxsgutils::BBoxUtils::update(s.res, s.topo, s.info->rootNode);
        }
    }
    bvxsg::BBox box;
    if (s.res && s.info && s.topo && !s.res->boxes.empty())
        box = bvxsgutils::BBoxUtils::get(s.res, s.topo, s.pmi, s.rt, s.info->rootNode, false, false);
    bvxmath::Tuple<float, 3> centre;
    float radius = 0;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    // Without a box (a model of scene records, nothing stored) the camera stays as it is: a
    // camera fitted to an empty box shows nothing.
    if (fitCamera && s.renderer && s.renderer->camera && box.valid) {
        bvxgl::CameraHelper::init(centre, radius, s.renderer->camera);
        bvxgl::CameraHelper::lookAt(box, s.renderer->camera);
    }
}

void ExplodeTool::reaimHomeView(const std::shared_ptr<bvx::IDocument>& doc)
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(doc);
    auto* state = renderer ? dynamic_cast<bvxgl::ViewState*>(renderer->viewState.get()) : nullptr;
    if (!state || state->isPlaying())
        return;
    // The animation keeps its pace: the steps it has left, or a whole way when none runs.
    const int steps = state->animateState() != bvxgl::ViewState::ANIMATE_NONE && state->stepsLeft() > 0
                          ? state->stepsLeft()
                          : kHomeSteps;
    // With 12 steps left the new way takes 12, so the animation still ends when it would have;
    // with none running it takes kHomeSteps.
    state->play(bvxsg::SCView::OR_ISOMETRIC, steps);
}

std::string ExplodeTool::elapsedText(std::uint64_t ms)
{
    // 999 gives "999 milliseconds" and 1500 gives "1.5 Seconds". The stream prints six significant
    // digits, so 1234567 becomes "1234.57 Seconds".
    if (ms < 1000)
        return std::to_string(ms) + " milliseconds";
    std::ostringstream out;
    out << double(ms) / 1000.0 << " Seconds";
    return out.str();
}

void ExplodeTool::logExplodeTime(std::uint64_t startTick, const wchar_t* fileName)
{
    const std::uint64_t ms = now() - startTick;
    const std::string line = bvxsys::toUtf8(fileName ? fileName : L"") + " exploded in " + elapsedText(ms) + "\n";
    const std::string folder = bvxsys::ensureUserDataFolder();
    if (folder.empty())
        return;
    const std::string path = folder + "/explodeData.txt";
    // The file is created readable and writable by its owner alone, and appending keeps the
    // earlier lines. A file that cannot be opened merely costs the log line.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char* p = line.data();
    size_t left = line.size();
    // A write may take fewer bytes than asked for, so the loop goes on from where it stopped. An
    // error ends it and the rest of the line is dropped.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0)
            break;
        p += n;
        left -= size_t(n);
    }
    ::close(fd);
}

} // namespace bvxex
