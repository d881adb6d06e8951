// The 3D view of the main window: an OpenGL canvas (GLX; RGBA, depth 24, stencil 8, double
// buffered, 4 samples when the display offers them, else none) that makes the document's
// renderer data when it first shows, paints the document's first canvas (the empty canvas
// while there is none), feeds mouse, wheel, key and gesture input to the manipulators of the
// renderer table, runs the view timers and receives the document's update hints.
#pragma once

#include "app/window/DocStates.h"
#include "app/window/ViewHints.h"
#include "app/window/ViewInput.h"
#include "framework/ui/IWView.h"
#include "renderer/RenderHost.h"

#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class BvxsDoc;

namespace bvxsg {
class IFactory;
}
namespace bvxgl {
class Cursor;
class ICanvas;
class IRenderContext;
class Settings;
}

namespace bvxview {

struct RendererParts;

// Asks GDK for its X11 back end (GLX, which GLEW needs) unless the user chose one; call
// before the toolkit starts.
void preferX11Backend();

// What the view needs of the application.
struct ViewServices
{
    std::shared_ptr<bvxsg::IFactory> schemaFactory;  // the document's factory when empty
    std::shared_ptr<bvxgl::Settings> settings;       // the application's render settings
    std::function<void()> repaintMainWindow;
    std::function<void()> requestRescan;             // hint 17
    ViewTools tools;                                 // the view's own manipulators
    // Called once the GL context and the renderer data exist.
    std::function<void()> created;
};

class BvxsView : public bvxui::IWView<wxGLCanvas>,
                 private IInputTarget,
                 private IHintTarget,
                 public bvxgl::IViewHost
{
public:
    BvxsView(wxWindow* parent, BvxsDoc* document, ViewServices services);
    ~BvxsView() override;

    void OnUpdate(bvx::IHint* hint) override;

    // The GL context and the renderer data exist (after the first paint on screen).
    bool isCreated() const { return m_created; }
    // True when the view cannot draw (no GL context on this display): it then shows why.
    bool creationFailed() const { return m_failed; }
    const std::string& failure() const { return m_failure; }
    // The document link the panes share.
    const DocumentLink& link() const { return m_link; }
    // Renders the view now: the whole frame, or with slices its next slice (a frame too slow to
    // draw in one go goes on when the window is idle).
    void drawNow(bool slices = false);
    // A new frame of the view as the screen shows it (invalid before the view is created).
    wxImage grab();
    // Makes the view's GL context current for an off-screen picture of the document; false
    // when the view has no context.
    bool activateContext();

    // bvxgl::IViewHost
    void requestRedraw() override;
    void startTimer(unsigned int id, unsigned int intervalMs) override;
    void stopTimer(unsigned int id) override;
    void setCursor(bvxgl::CursorHandle cursor) override;

private:
    class Surface;

    bool create();
    void destroyRenderer();
    void failed(const std::string& reason);
    void paintFailure(wxDC& dc);
    void resize(int width, int height);
    void animationStep();
    std::shared_ptr<bvxgl::ICanvas> canvasToDraw() const;

    // IInputTarget
    std::shared_ptr<bvxgl::SCRenderer> renderer() const override;
    bool hasDocument() const override { return m_document != nullptr; }
    bool busy() const override { return m_link.busy(); }
    void invalidateCanvases() override;
    void repaintView() override { Refresh(true); }
    void repaintMainWindow() override;
    void showWaitCursor() override;
    // IHintTarget
    void resizeToClient() override;
    void requestRescan() override;

    void onPaint(wxPaintEvent& event);
    void onIdle(wxIdleEvent& event);
    void onSize(wxSizeEvent& event);
    void onMouse(wxMouseEvent& event);
    void onKey(wxKeyEvent& event, bool down);
    void onSetCursor(wxSetCursorEvent& event);
    void onKillFocus(wxFocusEvent& event);
    void onZoomGesture(wxZoomGestureEvent& event);
    void onPanGesture(wxPanGestureEvent& event);
    void onTwoFingerTap(wxTwoFingerTapEvent& event);

    BvxsDoc* m_document;
    std::unique_ptr<DocStates> m_states;
    DocumentLink m_link;
    ViewServices m_services;
    ViewInput m_input;
    ViewHints m_hints;
    std::shared_ptr<Surface> m_surface;
    std::shared_ptr<bvxgl::IRenderContext> m_renderContext;
    std::shared_ptr<bvxgl::ICanvas> m_emptyCanvas;
    std::shared_ptr<bvxgl::Cursor> m_cursors;
    std::unique_ptr<RendererParts> m_parts;
    std::map<unsigned int, std::unique_ptr<wxTimer>> m_timers;
    wxPoint m_lastPan;
    double m_lastZoom = 1.0;
    bool m_created = false;
    bool m_failed = false;
    std::string m_failure;
};

} // namespace bvxview
