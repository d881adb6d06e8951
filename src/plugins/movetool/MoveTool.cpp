#include "MoveTool.h"

#include "MoveCompManipulator.h"
#include "SCMoveComp.h"
#include "TriadPlacement.h"

#include "data/BBox.h"
#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "datatools/BBoxUtils.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/ui/CmdUI.h"
#include "plugins/assemblycommon/ModelKind.h"
#include "renderer/measure/smart/SmartMeasureManipulator.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Triad.h"
#include "rendertools/RenderDataTools.h"
#include "triadtools/TriadUtility.h"

namespace bvxmc {

namespace {

constexpr short kScene2D = bvxsg::SID_SCENE_2D;

// The view's pictures, and the pick image when the triad or the model changed under it.
void invalidateView(const std::shared_ptr<bvxgl::SCRenderer>& renderer)
{
    if (!renderer)
        return;
    if (!renderer->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
    if (renderer->pickCanvas)
        renderer->pickCanvas->Invalidate();
}

} // namespace

MoveTool::IPaneTab::~IPaneTab() = default;

MoveTool::MoveTool() : MoveTool(Hooks()) {}

MoveTool::MoveTool(Hooks hooks)
    : bvxui::IGUIPlugin(L"{386F1765-C82A-458E-B02D-F2DF6C1B9CA2}"), m_hooks(std::move(hooks)),
      m_cursors(std::make_shared<bvxgl::Cursor>())
{
}

MoveTool::~MoveTool()
{
    // The view's manipulator list may keep the manipulator past the tool.
    if (m_manipulator)
        m_manipulator->modeLeft = nullptr;
    m_manipulator.reset();
    m_cursors.reset();
    m_validator.reset();
}

std::wstring MoveTool::getName() const
{
    if (m_name.empty())
        m_name = text(106);
    return m_name;
}

std::shared_ptr<bvx::Preferences> MoveTool::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&)
{
    return nullptr;
}

void MoveTool::AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    if (m_hooks.ribbon && resources)
        m_hooks.ribbon(ribbon, resources);
}

void MoveTool::AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources)
{
    if (m_hooks.outlook)
        m_tab = m_hooks.outlook(outlookBar, resources, m_cursors);
}

void MoveTool::showPane(const DocumentPtr& document, bool allowed)
{
    if (!m_tab)
        return;
    const auto move = schema<SCMoveComp>(document);
    m_tab->show(move && move->active && allowed);
}

void MoveTool::passToPane(bvx::IHint* hint) const
{
    if (m_tab)
        m_tab->passHint(hint);
}

void MoveTool::setTriadSize(const DocumentPtr& document) const
{
    const auto triads = schema<bvxgl::SCTriad>(document);
    if (!triads)
        return;
    Vec3 centre;
    float radius = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(bvxglutils::TriadUtility::getRootBounds(document), centre, radius);
    triads->size = radius;
}

void MoveTool::OnCommand(bvx::HWND, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (localId != kCommand || !app)
        return;
    const DocumentPtr document = app->getDocument();
    if (!document)
        return;
    const auto move = schema<SCMoveComp>(document);
    const auto triads = schema<bvxgl::SCTriad>(document);
    const auto clipping = schema<bvxgl::SCClipping>(document);
    const auto renderer = schema<bvxgl::SCRenderer>(document);
    const auto analytics = schema<bvxsg::SCAnalytics>(document);
    if (!move)
        return;
    bool allowed = false;
    if (m_manipulator) {
        allowed = m_manipulator->canMove();
        const bool wasOn = m_manipulator->isActive();
        m_manipulator->setActive(!wasOn);
        if (m_tab)
            m_tab->refreshAll(document);
        if (clipping && clipping->activePlane != -1)
            clipping->activePlane = -1;
        if (triads && triads->triad && m_validator)
            triads->triad->validator = m_validator;
        if (!wasOn) {
            if (analytics)
                analytics->addEvent(L"move");
            if (renderer)
                for (const auto& m : renderer->manipulators)
                    if (const auto measure = std::dynamic_pointer_cast<bvxgl::SmartMeasureManipulator>(m)) {
                        measure->init();
                        break;
                    }
        }
    }
    showPane(document, allowed);
    invalidateView(renderer);
    if (renderer && !renderer->canvases.empty() && m_hooks.repaint)
        m_hooks.repaint(app->getView());
}

void MoveTool::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (!state)
        return;
    state->enabled = true;
    if (localId == kCommand && m_manipulator) {
        state->enabled = m_manipulator->canMove();
        state->checked = m_manipulator->isActive();
    }
}

void MoveTool::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    const DocumentPtr document = hint->getDocument();
    if (!document || document->getSchema(kScene2D))
        return;
    const auto move = schema<SCMoveComp>(document);
    const auto renderer = schema<bvxgl::SCRenderer>(document);
    const auto rt = schema<bvxsg::SCSceneRT>(document);
    const auto info = schema<bvxsg::SCInfo>(document);
    const auto triads = schema<bvxgl::SCTriad>(document);
    switch (hint->getType()) {
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_25: {
        showPane(document, info && bvxasm::isAssembly(*info));
        if (!move) {
            document->setSchema(SCMoveComp::TYPE, std::make_shared<SCMoveComp>());
            recordHomeState(document);
        }
        if (!m_manipulator) {
            m_manipulator = std::make_shared<MoveCompManipulator>(hint->getFrame(), m_cursors);
            if (m_hooks.repaint) {
                const auto frame = hint->getFrame();
                const auto repaint = m_hooks.repaint;
                m_manipulator->repaintView = [frame, repaint] {
                    if (frame)
                        repaint(frame->getView());
                };
            }
            // Escape in the view ends the mode as the command does: the pane goes, and its
            // fields read the empty selection when it comes back.
            m_manipulator->modeLeft = [this](const DocumentPtr& d) {
                if (m_tab)
                    m_tab->refreshAll(d);
                showPane(d, false);
                invalidateView(schema<bvxgl::SCRenderer>(d));
            };
        }
        if (!m_validator)
            m_validator = std::make_shared<MoveTriadValidator>(document);
        m_manipulator->init();
        if (renderer)
            renderer->manipulators.insert(m_manipulator);
        setTriadSize(document);
        passToPane(hint);
        break;
    }
    case bvx::HINT_DISPLAY_FIT: {
        if (move)
            move->cleanup();
        auto fresh = std::make_shared<SCMoveComp>();
        fresh->externalParts = true;
        document->setSchema(SCMoveComp::TYPE, fresh);
        recordHomeState(document);
        setTriadSize(document);
        showPane(document, true);
        break;
    }
    case bvx::HINT_BEFORE_OPEN:
        if (m_manipulator) {
            if (renderer)
                renderer->manipulators.remove(m_manipulator);
            m_manipulator.reset();
        }
        passToPane(hint);
        break;
    case bvx::HINT_HOME_STATE: {
        showPane(document, false);
        if (move) {
            move->current = -1;
            if (triads)
                triads->snapping.reset();
            resetDrag(move, triads);
            setTriadSize(document);
        }
        // The senders of the home view (the camera's home command, the gestures) animate the
        // camera to the isometric view themselves before this hint; a second animation here
        // would start the way home again.
        passToPane(hint);
        break;
    }
    case bvx::HINT_ANIMATION_RESET:
        if (move) {
            resetDrag(move, triads);
            setTriadSize(document);
        }
        break;
    case bvx::HINT_VISIBILITY_CHANGED:
        if (move && move->active) {
            // Ctrl as it was on the click that changed the selection (the manipulator sees every
            // click before the selection tool).
            const bool ctrl = m_manipulator && (m_manipulator->lastClickFlags() & bvxgl::KEYFLAG_CONTROL) != 0;
            if (!rt || rt->selection.nodes.empty()) {
                move->current = -1;
            } else {
                if (move->current == -1 || !ctrl)
                    move->current = rt->selection.nodes.getValue(0);
            }
            placeTriad(document, ctrl);
            if (triads && triads->triad && m_validator)
                triads->triad->validator = m_validator;
            invalidateView(renderer);
            if (triads) {
                // The snap point is used up; that the triad has a location stays known, so
                // that the next Ctrl-click keeps the triad where it is.
                const bool located = triads->snapping.secondFlag;
                triads->snapping.reset();
                triads->snapping.secondFlag = located;
            }
        }
        passToPane(hint);
        break;
    case kComponentMoved:
        // Moved by another tool (Explode) or by typed values: the triad goes with the part;
        // during a drag of its own it is carried already.
        if (move && move->active && move->current != -1 && triads && triads->triad &&
            triads->triad->markedHandle == bvxgl::Triad::NO_HANDLE)
            placeTriad(document, false);
        invalidateView(renderer);
        passToPane(hint);
        break;
    default: break;
    }
}

} // namespace bvxmc
