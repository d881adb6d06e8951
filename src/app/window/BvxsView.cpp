#include "app/window/BvxsView.h"

#include "app/core/AppStrings.h"
#include "app/core/BvxsDoc.h"
#include "app/window/KeyTranslation.h"
#include "app/window/PaneSupport.h"
#include "app/window/RendererSetup.h"
#include "app/window/TouchSource.h"
#include "app/window/ViewGLChoice.h"
#include "data/NULLDeleter.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/Canvas.h"
#include "renderer/RenderContexts.h"
#include "renderer/SCRenderInfra.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/ViewState.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/Functors.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"

#include <GL/gl.h>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace bvxview {

namespace {

constexpr unsigned int kAnimationTimer = 101;
constexpr long kViewStyle = wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS;

BvxsDoc* checked(BvxsDoc* doc) { return doc; }

} // namespace

void preferX11Backend()
{
    // GLEW's entry points come through GLX: an X11 window (XWayland on a Wayland desktop).
    setenv("GDK_BACKEND", "x11", 0);
}

namespace {

// The toolkit's checks are silenced while a canvas without any usable visual is made: the
// canvas then stays unmade (the view makes a plain window in its place and says why itself).
wxAssertHandler_t g_assertsBeforeCanvas = nullptr;

wxGLAttributes canvasAttributes()
{
    const ViewGLChoice& choice = displayGLChoice();
    if (choice.usable())
        return viewAttributes(choice.level);
    g_assertsBeforeCanvas = wxSetAssertHandler(nullptr);
    return viewAttributes(kViewGLLevels - 1);
}

} // namespace

// The view window as the renderer's GL surface. Handles stand for wxGLContext objects.
class BvxsView::Surface : public bvxgl::IGLSurface
{
public:
    explicit Surface(BvxsView& view) : m_view(view) {}

    bvxgl::GLRCHandle createContext(bvxgl::GLRCHandle shareWith) override
    {
        // Every field set (the platform defaults ask for a direct context): the toolkit passes
        // them all to GLX, and an X server refuses an indirect one.
        wxGLContextAttrs attrs;
        attrs.PlatformDefaults().CompatibilityProfile().EndList();
        XErrorTrap trap;
        auto context =
            std::make_unique<wxGLContext>(&m_view, reinterpret_cast<wxGLContext*>(shareWith), &attrs);
        const std::string error = trap.error();
        if (!context->IsOK() || !error.empty()) {
            m_failure = error.empty() ? "the X server gave no OpenGL context for the view's visual"
                                      : "the X server refused the view's OpenGL context: " + error;
            return nullptr;
        }
        return reinterpret_cast<bvxgl::GLRCHandle>(context.release());
    }
    // Why the last context could not be made.
    const std::string& failure() const { return m_failure; }
    bool makeCurrent(bvxgl::GLRCHandle context) override
    {
        // Releasing is left to the next context made current: GLX keeps no state we rely on.
        if (!context)
            return true;
        return m_view.SetCurrent(*reinterpret_cast<wxGLContext*>(context));
    }
    void swapBuffers() override { m_view.SwapBuffers(); }
    // The renderer hands back every context made above to be deleted here.
    void deleteContext(bvxgl::GLRCHandle context) override { delete reinterpret_cast<wxGLContext*>(context); }
    bvxgl::DCHandle surface() const override { return reinterpret_cast<bvxgl::DCHandle>(&m_view); }

private:
    BvxsView& m_view;
    std::string m_failure;
};

BvxsView::BvxsView(wxWindow* parent, BvxsDoc* document, ViewServices services) :
    bvxui::IWView<wxGLCanvas>(parent, canvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              kViewStyle),
    m_document(checked(document)), m_services(std::move(services)), m_input(*this),
    m_hints(*this, m_services.tools), m_cursors(std::make_shared<bvxgl::Cursor>())
{
    if (!displayGLChoice().usable()) {
        wxSetAssertHandler(g_assertsBeforeCanvas);
        m_failed = true;
        m_failure = displayGLChoice().reason;
        if (!GetHandle()) {
            // A plain window: painted and sized by the toolkit like any other.
            m_noExpose = false;
            m_nativeSizeEvent = false;
            wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kViewStyle);
        }
    }
    if (m_document) {
        m_states = std::make_unique<DocStates>(*m_document);
        m_link = m_states->link();
        m_hints.setDocument(m_link);
        // First in the document's view list: the view sees every hint before the panes.
        m_document->addView(this);
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    EnableTouchEvents(wxTOUCH_ZOOM_GESTURE | wxTOUCH_PAN_GESTURES | wxTOUCH_PRESS_GESTURES);

    Bind(wxEVT_PAINT, &BvxsView::onPaint, this);
    Bind(wxEVT_IDLE, &BvxsView::onIdle, this);
    Bind(wxEVT_SIZE, &BvxsView::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, [this](wxEraseEvent&) { invalidateCanvases(); });
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_UP,
                      wxEVT_RIGHT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(type, &BvxsView::onMouse, this);
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { onKey(e, true); });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) { onKey(e, false); });
    Bind(wxEVT_SET_CURSOR, &BvxsView::onSetCursor, this);
    Bind(wxEVT_KILL_FOCUS, &BvxsView::onKillFocus, this);
    Bind(wxEVT_GESTURE_ZOOM, &BvxsView::onZoomGesture, this);
    Bind(wxEVT_GESTURE_PAN, &BvxsView::onPanGesture, this);
    Bind(wxEVT_TWO_FINGER_TAP, &BvxsView::onTwoFingerTap, this);
    // Rotation and press-and-tap are taken and do nothing.
    Bind(wxEVT_GESTURE_ROTATE, [](wxRotateGestureEvent&) {});
    Bind(wxEVT_PRESS_AND_TAP, [](wxPressAndTapEvent&) {});
}

BvxsView::~BvxsView()
{
    // The view state and the manipulators' cursors may outlive this window.
    if (const auto r = renderer())
        if (auto state = std::dynamic_pointer_cast<bvxgl::ViewState>(r->viewState))
            state->setHost(nullptr);
    if (bvxgl::CursorService::target() == this)
        bvxgl::CursorService::setTarget(nullptr);
    m_timers.clear();
    destroyRenderer();
    if (m_document)
        m_document->removeView(this);
}

bool BvxsView::create()
{
    if (m_created || m_failed)
        return m_created;
    if (!IsShownOnScreen())
        return false;  // GLX makes a context current only on a realised window
    m_surface = std::make_shared<Surface>(*this);
    m_renderContext = std::make_shared<bvxgl::RCWindow>(m_surface, nullptr);
    if (!m_renderContext->create()) {
        m_renderContext.reset();
        failed(m_surface->failure().empty() ? "the view's OpenGL context could not be made current"
                                            : m_surface->failure());
        return false;
    }
    if (m_document) {
        const auto factory = m_services.schemaFactory ? m_services.schemaFactory : m_document->factory();
        const bool glsl = bvxglutils::RenderDataTools::hasGLSLSupport();
        m_parts = std::make_unique<RendererParts>(
            makeRendererParts(factory.get(), m_renderContext, m_services.settings, glsl));
        m_parts->renderInfra->window = m_surface;
        // No off-screen framebuffer on the window's context yet: one left bound there turns
        // the window's frames into off-screen ones. Picking and images use the window context.
        m_document->setRenderSchemas(m_parts->renderer, m_parts->renderInfra);
        m_emptyCanvas = std::make_shared<bvxgl::EmptyCanvas>(m_renderContext, bvxsg::borrowed(*m_document));
        if (!m_emptyCanvas->OnCreate()) {
            m_emptyCanvas.reset();
            failed("the view's first canvas could not be made on its OpenGL context");
            return false;
        }
    }
    m_created = true;
    resizeToClient();
    if (m_services.created)
        m_services.created();
    return true;
}

void BvxsView::destroyRenderer()
{
    if (!m_created)
        return;
    m_renderContext->activate();
    if (m_emptyCanvas)
        m_emptyCanvas->OnDestroy();
    m_emptyCanvas.reset();
    if (m_parts)
        releaseRendererParts(*m_parts);
    if (m_document && m_parts)
        m_document->ReleaseRenderer();
    m_parts.reset();
    m_renderContext->destroy();
    m_renderContext.reset();
    m_created = false;
}

std::shared_ptr<bvxgl::SCRenderer> BvxsView::renderer() const
{
    return bvx::schema<bvxgl::SCRenderer>(m_document);
}

std::shared_ptr<bvxgl::ICanvas> BvxsView::canvasToDraw() const
{
    const auto r = renderer();
    if (r && !r->canvases.empty())
        return r->canvases.front();
    return m_emptyCanvas;
}

void BvxsView::invalidateCanvases()
{
    const auto r = renderer();
    if (r && !r->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(r, r->canvases.front(), false, false);
}

void BvxsView::repaintMainWindow()
{
    if (m_services.repaintMainWindow)
        m_services.repaintMainWindow();
    else
        Refresh(true);
}

void BvxsView::showWaitCursor()
{
    static const wxCursor wait(wxCURSOR_WAIT);
    SetCursor(wait);
}

void BvxsView::resizeToClient()
{
    const wxSize size = GetClientSize() * GetContentScaleFactor();
    resize(size.GetWidth(), size.GetHeight());
}

void BvxsView::requestRescan()
{
    if (m_services.requestRescan)
        m_services.requestRescan();
}

void BvxsView::resize(int width, int height)
{
    if (!m_created || width <= 0 || height <= 0)
        return;
    m_renderContext->activate();
    const auto r = renderer();
    if (!bvxglutils::RenderDataTools::resizeCanvas(r, 0, 0, width, height) && m_emptyCanvas)
        m_emptyCanvas->OnSize(0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    invalidateCanvases();
}

void BvxsView::drawNow(bool slices)
{
    if (!create())
        return;
    m_renderContext->activate();
    if (const auto canvas = canvasToDraw()) {
        if (slices)
            canvas->drawSlice();
        else
            canvas->OnDraw();
    }
}

bool BvxsView::activateContext()
{
    if (!create())
        return false;
    m_renderContext->activate();
    return true;
}

wxImage BvxsView::grab()
{
    if (!create())
        return wxImage();
    m_renderContext->activate();
    invalidateCanvases();
    drawNow();  // the frame is swapped to the front
    m_renderContext->activate();
    glFinish();
    const wxSize size = GetClientSize() * GetContentScaleFactor();
    const int w = size.GetWidth(), h = size.GetHeight();
    if (w <= 0 || h <= 0)
        return wxImage();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    // The swapped frame: Mesa copies on swap and keeps the back buffer, while the front
    // buffer of an unmapped or covered window may hold nothing.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    wxImage image(w, h);
    unsigned char* out = image.GetData();
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < h; ++y)  // GL rows run bottom up
        std::copy_n(pixels.data() + static_cast<std::size_t>(h - 1 - y) * row, row, out + static_cast<std::size_t>(y) * row);
    return image;
}

void BvxsView::failed(const std::string& reason)
{
    m_failed = true;
    m_failure = reason;
    std::fprintf(stderr, "brimvex: 3D drawing is not available on this display: %s\n", reason.c_str());
    Refresh();
}

void BvxsView::paintFailure(wxDC& dc)
{
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxString text =
        bvxapp::formatString(bvxapp::IDS_NO_3D_DRAWING, wxString::FromUTF8(m_failure.c_str()).ToStdWstring());
    // Broken into lines at spaces to fit the view's width, centred.
    const int width = std::max(GetClientSize().GetWidth() - 40, 80);
    std::vector<wxString> lines(1);
    for (const wxString& word : wxSplit(text, ' ')) {
        const wxString longer = lines.back().empty() ? word : lines.back() + ' ' + word;
        if (!lines.back().empty() && dc.GetTextExtent(longer).GetWidth() > width)
            lines.push_back(word);
        else
            lines.back() = longer;
    }
    const int lineHeight = dc.GetCharHeight();
    int y = (GetClientSize().GetHeight() - lineHeight * static_cast<int>(lines.size())) / 2;
    for (const wxString& line : lines) {
        dc.DrawText(line, (GetClientSize().GetWidth() - dc.GetTextExtent(line).GetWidth()) / 2, y);
        y += lineHeight;
    }
}

void BvxsView::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);  // the paint must be acknowledged even when nothing is drawn
    if (m_failed) {
        paintFailure(dc);
        return;
    }
    // A paint comes when something uncovered the window (a dialog, a menu, a message box
    // that closed or moved): the picture is drawn anew, not taken for still shown.
    if (m_created)
        invalidateCanvases();
    drawNow(true);
}

void BvxsView::onIdle(wxIdleEvent& event)
{
    event.Skip();
    // A frame drawn in slices goes on once the window's events are handled.
    const auto canvas = m_created ? canvasToDraw() : nullptr;
    if (!canvas || !canvas->frameUnfinished())
        return;
    drawNow(true);
    if (canvas->frameUnfinished())
        event.RequestMore();
}

void BvxsView::onSize(wxSizeEvent& event)
{
    event.Skip();
    resizeToClient();
}

void BvxsView::onMouse(wxMouseEvent& e)
{
    // Hover and click picks draw while the event is handled: on this view's context.
    activateContext();
    PointerState s;
    s.left = e.LeftIsDown();
    s.middle = e.MiddleIsDown();
    s.right = e.RightIsDown();
    s.aux1 = e.Aux1IsDown();
    s.aux2 = e.Aux2IsDown();
    s.shift = e.ShiftDown();
    s.control = e.ControlDown();
    unsigned int flags = keyFlags(s);
    if (currentEventFromTouch())
        flags |= bvxgl::KEYFLAG_TOUCH;
    const double scale = GetContentScaleFactor();
    const int x = static_cast<int>(e.GetX() * scale);
    const int y = static_cast<int>(e.GetY() * scale);
    const wxEventType type = e.GetEventType();
    auto button = [&](ViewInput::Button kind, bvxgl::MouseButton b) { m_input.button(kind, flags, b, x, y); };
    if (type == wxEVT_LEFT_DOWN) {
        SetFocus();
        button(ViewInput::Button::Down, bvxgl::BUTTON_LEFT);
    } else if (type == wxEVT_MIDDLE_DOWN)
        button(ViewInput::Button::Down, bvxgl::BUTTON_MIDDLE);
    else if (type == wxEVT_RIGHT_DOWN)
        button(ViewInput::Button::Down, bvxgl::BUTTON_RIGHT);
    else if (type == wxEVT_LEFT_UP)
        button(ViewInput::Button::Up, bvxgl::BUTTON_LEFT);
    else if (type == wxEVT_MIDDLE_UP)
        button(ViewInput::Button::Up, bvxgl::BUTTON_MIDDLE);
    else if (type == wxEVT_RIGHT_UP)
        button(ViewInput::Button::Up, bvxgl::BUTTON_RIGHT);
    else if (type == wxEVT_LEFT_DCLICK)
        button(ViewInput::Button::DoubleClick, bvxgl::BUTTON_LEFT);
    else if (type == wxEVT_MOTION)
        m_input.motion(flags, x, y);
    else if (type == wxEVT_MOUSEWHEEL)
        m_input.wheel(flags, ViewInput::wheelDelta(e.GetWheelRotation()), x, y);
    e.Skip();
}

void BvxsView::onKey(wxKeyEvent& e, bool down)
{
    activateContext();
    const unsigned int key = protocolKey(e.GetKeyCode());
    bool consumed = false;
    if (key != 0) {
        // Repeat count 1; bit 30 of the flags: the key was down before (auto-repeat).
        const unsigned int flags = e.IsAutoRepeat() ? 0x4000u : 0u;
        if (down)
            consumed = m_input.keyDown(key, 1, flags);
        else
            m_input.keyUp(key, 1, flags);
    }
    // A key the view used (an arrow turning the model) must not move the focus as well.
    if (!consumed)
        e.Skip();
}

void BvxsView::onSetCursor(wxSetCursorEvent& e)
{
    bvxgl::CursorService::setTarget(this);
    if (!m_input.setCursor())
        e.Skip();
}

void BvxsView::onKillFocus(wxFocusEvent& e)
{
    e.Skip();
    activateContext();
    if (m_services.tools.highlight)
        m_services.tools.highlight->init();
    invalidateCanvases();
}

void BvxsView::onZoomGesture(wxZoomGestureEvent& e)
{
    activateContext();
    if (e.IsGestureStart())
        m_lastZoom = 1.0;
    GestureData d;
    d.x = e.GetPosition().x;
    d.y = e.GetPosition().y;
    // The distance between the fingers grows with the zoom factor; the protocol takes the
    // change in pixels.
    d.value = static_cast<long>((e.GetZoomFactor() - m_lastZoom) * 100.0);
    m_lastZoom = e.GetZoomFactor();
    m_input.gesture(Gesture::Zoom, d);
}

void BvxsView::onPanGesture(wxPanGestureEvent& e)
{
    // GTK makes its pan gesture out of a mouse drag as well; the mouse events carry that drag.
    if (currentEventFromMouse())
        return;
    activateContext();
    GestureData d;
    d.x = e.GetPosition().x;
    d.y = e.GetPosition().y;
    d.dx = e.GetDelta().x;
    d.dy = e.GetDelta().y;
    m_input.gesture(Gesture::Pan, d);
}

void BvxsView::onTwoFingerTap(wxTwoFingerTapEvent& e)
{
    activateContext();
    GestureData d;
    d.x = e.GetPosition().x;
    d.y = e.GetPosition().y;
    m_input.gesture(Gesture::TwoFingerTap, d);
}

void BvxsView::OnUpdate(bvx::IHint* hint)
{
    m_hints.onUpdate(hint);
}

void BvxsView::requestRedraw()
{
    invalidateCanvases();
    Refresh(false);
}

void BvxsView::startTimer(unsigned int id, unsigned int intervalMs)
{
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [this, id](wxTimerEvent&) {
            activateContext();
            if (id == kAnimationTimer)
                animationStep();
        });
    }
    timer->Start(static_cast<int>(intervalMs));
}

void BvxsView::stopTimer(unsigned int id)
{
    const auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second->Stop();
}

void BvxsView::setCursor(bvxgl::CursorHandle cursor)
{
    SetCursor(cursor ? *reinterpret_cast<const wxCursor*>(cursor) : wxNullCursor);
}

void BvxsView::animationStep()
{
    const auto r = renderer();
    if (r && r->viewState)
        r->viewState->animate();
}

} // namespace bvxview
