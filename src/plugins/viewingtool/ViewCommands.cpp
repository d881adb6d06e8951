#include "ViewCommands.h"

#include "data/BBox.h"
#include "data/SCScene2D.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "framework/SchemaOf.h"
#include "framework/ui/CmdUI.h"
#include "framework/IDocument.h"
#include "framework/HintCodes.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"

namespace bvxviewtool {

namespace {

constexpr int kPlaySteps = 100;  // steps per move while views play
constexpr int kViewSteps = 50;   // steps of a standard-orientation animation

// Standard orientation of each orientation command.
int orientationOf(unsigned int id)
{
    switch (id) {
    case CMD_ISO: return 0;
    case CMD_FRONT: return 1;
    case CMD_TOP: return 2;
    case CMD_RIGHT: return 3;
    case CMD_BACK: return 4;
    case CMD_BOTTOM: return 5;
    case CMD_LEFT: return 6;
    default: return -1;
    }
}

// Camera operation of each operation command.
int operationOf(unsigned int id)
{
    switch (id) {
    case CMD_SELECT: return 1;
    case CMD_ROTATE: return 2;
    case CMD_PAN: return 4;
    case CMD_ZOOM: return 8;
    case CMD_ZOOM_BOX: return 16;
    case CMD_SPIN: return 32;
    default: return 0;
    }
}

// Render mode of each render-mode command.
int renderModeOf(unsigned int id)
{
    switch (id) {
    case CMD_MODE_0: return 0;
    case CMD_MODE_1: return 1;
    case CMD_MODE_2: return 2;
    default: return -1;
    }
}

} // namespace

void renderModeFlags(int mode, bool& first, bool& second)
{
    first = mode != 1;
    second = mode != 0;
}

ViewCommands::ViewCommands(IRibbonFaces& faces, IToolMaker& maker, bool (*is2DViewer)())
    : m_faces(faces), m_maker(maker), m_is2DViewer(is2DViewer)
{
}

bool ViewCommands::run(unsigned int id, const std::shared_ptr<bvx::IDocument>& document, bool haveUpdater)
{
    if (!document || !(m_camera || m_touch) || !haveUpdater)
        return false;
    auto view = bvx::schema<bvxsg::SCView>(document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    const bool sheets = m_2d && bvx::schema<bvx2d::SCScene2D>(document);
    // The touch tool alone carries no camera commands.
    if (!m_camera) {
        if ((id == CMD_HOME || id == CMD_ZOOM_FIT) && sheets)
            fitToActiveSheet(document);
        else if (id == CMD_ZOOM_FIT && m_viewState)
            m_viewState->zoomFit();
        return true;
    }
    if (const int operation = operationOf(id)) {
        m_camera->setOperation(operation);
    } else if (const int orientation = orientationOf(id); orientation >= 0) {
        m_camera->play(orientation, kViewSteps);
    } else if (const int mode = renderModeOf(id); mode >= 0) {
        applyRenderMode(mode);
        m_faces.showRenderMode(mode);
    } else {
        switch (id) {
        case CMD_HOME:
            if (sheets)
                fitToActiveSheet(document);
            else
                m_camera->changeView();
            break;
        case CMD_ZOOM_FIT:
            if (sheets)
                fitToActiveSheet(document);
            else if (m_viewState)
                m_viewState->zoomFit();
            break;
        case CMD_PLAY:
            if (!view)
                break;
            view->viewValue1 = 0;
            if (!m_playing) {
                m_camera->play(kPlaySteps, true);
                if (renderer)
                    renderer->viewMoving = true;
                rememberShadow(renderer);
                togglePlay();
            } else {
                if (m_viewState)
                    m_viewState->reset();
                if (renderer)
                    renderer->viewMoving = false;
                togglePlay();
            }
            break;
        case CMD_PLAY_VIEWS:
            if (!view)
                break;
            view->viewValue1 = 1;
            // The face and the saved shadow change only from the stopped face: pressed again
            // while views play, the running playback restarts through the model views and the
            // shadow saved at its start is what its end restores.
            if (!m_playing) {
                rememberShadow(renderer);
                togglePlay();
            }
            m_camera->play(kPlaySteps, true);
            break;
        case CMD_PROJECTION: m_camera->changeProjection(); break;
        case CMD_ISOLATE: m_camera->isolate(); break;
        case CMD_HIDE: m_camera->hideSelected(); break;
        case CMD_ZOOM_SELECTION: m_camera->zoomToSelection(); break;
        case CMD_SHOW_ALL: m_camera->showAll(); break;
        default: break;
        }
    }
    return true;
}

void ViewCommands::state(unsigned int id, bvxui::CmdUI& record)
{
    if (!m_camera)
        return;
    if (const int operation = operationOf(id)) {
        const bool available = (m_camera->getAvailOperations() & static_cast<unsigned int>(operation)) != 0;
        const bool only3D = operation == 2 || operation == 32;
        record.enabled = available && !(only3D && m_2d);
        record.checked = m_camera->getOperation() == operation;
        return;
    }
    if (orientationOf(id) >= 0) {
        record.enabled = !m_2d;
        return;
    }
    if (const int mode = renderModeOf(id); mode >= 0) {
        record.checked = m_camera->getRenderMode() == mode;
        return;
    }
    switch (id) {
    case CMD_PLAY:
        record.enabled = !m_2d;
        // The animation ended by itself: back to the stopped face.
        if (!m_2d && m_playing && !(m_viewState && m_viewState->isPlaying()))
            togglePlay();
        break;
    case CMD_PLAY_VIEWS:
        record.enabled = m_camera->isModelViewsPresent();
        record.checked = m_camera->isModelViewsActive();
        break;
    case CMD_PROJECTION:
        record.enabled = !m_2d;
        record.checked = !m_camera->isOrtho();
        break;
    default: break;
    }
}

void ViewCommands::togglePlay()
{
    m_playing = !m_playing;
    m_faces.showPlaying(m_playing);
    if (!m_playing) {
        auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
        if (renderer && renderer->settings)
            renderer->settings->shadow = m_savedShadow;
    }
}

void ViewCommands::rememberShadow(const std::shared_ptr<bvxgl::SCRenderer>& renderer)
{
    if (!renderer || !renderer->settings)
        return;
    m_savedShadow = renderer->settings->shadow;
    renderer->settings->shadow = false;
}

void ViewCommands::fitToActiveSheet(const std::shared_ptr<bvx::IDocument>& document)
{
    auto scene = bvx::schema<bvx2d::SCScene2D>(document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!scene || scene->sheets.empty() || !renderer || !renderer->camera)
        return;
    bvxsg::BBox box;
    for (const bvx2d::Sheet& sheet : scene->sheets)
        if (sheet.sheetValue != 0)  // the sheet's active flag
            box = sheet.bounds;
    bvxmath::Tuple<float, 3> centre;
    float radius = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    if (radius < 0.001f)
        radius = 1.0f;
    radius -= 0.2f * radius;
    bvxgl::CameraHelper::init(centre, radius, renderer->camera);
    bvxgl::CameraHelper::lookAt(centre, radius, renderer->camera);
}

void ViewCommands::applyRenderMode(int mode)
{
    bool first = true;
    bool second = true;
    renderModeFlags(mode, first, second);
    m_camera->changeRenderMode(mode, first, second);
}

void ViewCommands::dropTools()
{
    // Take the tools out of the renderer schema too: left there, they would go on taking
    // input beside the ones made for the next document.
    if (auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document)) {
        renderer->manipulators.remove(m_cameraManipulator);
        renderer->manipulators.remove(m_touch);
        renderer->viewState.reset();
    }
    m_camera.reset();
    m_cameraManipulator.reset();
    m_touch.reset();
    m_viewState.reset();
}

void ViewCommands::hint(short code, const std::shared_ptr<bvx::IDocument>& frameDocument,
                        const std::shared_ptr<bvx::IUpdater>& updater)
{
    if (!m_document)
        m_document = frameDocument;
    if (!m_document || !updater)
        return;
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    switch (code) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED: {
        m_viewState = m_maker.makeViewState(m_document, updater);
        if (!m_camera) {
            m_camera = m_maker.makeCamera(m_cameraManipulator);
            if (renderer && m_cameraManipulator)
                renderer->manipulators.insert(m_cameraManipulator);
        }
        if (!m_touch) {
            m_touch = m_maker.makeGesture();
            if (renderer && m_touch)
                renderer->manipulators.insert(m_touch);
        }
        m_2d = m_is2DViewer && m_is2DViewer();
        if (renderer)
            m_maker.installViewState(*renderer);
        if (m_viewState)
            m_viewState->reset();
        if (m_camera && renderer && renderer->renderMode == -1) {
            applyRenderMode(2);
            m_faces.showRenderMode(2);
        }
        if (m_2d && bvx::schema<bvx2d::SCScene2D>(m_document)) {
            fitToActiveSheet(m_document);
        } else if (m_viewState) {
            m_viewState->set(0);
            m_viewState->zoomFit();
        }
        if (m_camera)
            applyRenderMode(m_camera->getRenderMode());
        break;
    }
    case bvx::HINT_DISPLAY_STAGE_1:
    case bvx::HINT_DISPLAY_FIT:
        if (m_camera)
            m_maker.passViewState(*m_camera);
        if (m_viewState)
            m_viewState->zoomFit();
        if (m_camera)
            applyRenderMode(m_camera->getRenderMode());
        break;
    case bvx::HINT_BEFORE_OPEN:
        dropTools();
        break;
    default: break;
    }
}

} // namespace bvxviewtool
