// Navigation of a document view: mouse drags, the wheel and the arrow keys move the camera
// (rotate, pan, zoom, zoom box, spin about a picked point); the view commands play standard
// and stored views, switch projection and render mode, and hide, isolate or frame parts.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IManipulator.h"

#include "data/SCView.h"
#include "math/Tuple.h"

#include <deque>
#include <memory>

namespace bvx {
class IDocument;
class IFrame;
}
namespace bvxglutils {
class MeshPairSizeCuller;
class PolylinePairSizeCuller;
class VertexPairSizeCuller;
}

namespace bvxgl {

class CrossHairRenderer;
class Cursor;
class IRendererFactory;
class SCRenderer;
class ViewState;
class ZoomboxRenderer;

class RENDERER_API CameraManipulator : public IManipulator
{
public:
    // What a plain left drag does; also the cursor id and the bit of the available operations.
    enum Operation : int { SELECT = 1, ROTATE = 2, PAN = 4, ZOOM = 8, ZOOM_BOX = 16, SPIN = 32 };
    static constexpr unsigned int ALL_OPERATIONS = 0xFFFFFFFFu;
    typedef bvxsg::SCView::ORIENTATION Orientation;

    CameraManipulator(std::shared_ptr<bvx::IFrame> frame, std::shared_ptr<ViewState> viewState,
                      std::shared_ptr<Cursor> cursors);
    CameraManipulator(const CameraManipulator&);
    CameraManipulator& operator=(const CameraManipulator&);
    ~CameraManipulator() override;

    FrameStatus mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                int y) override;
    FrameStatus mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                              int y) override;
    FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    FrameStatus mouseWheel(unsigned int keyFlags, int delta) override;
    FrameStatus keyDown(FrameStatus status, unsigned int key, unsigned int repeat,
                        unsigned int flags) override;
    FrameStatus keyUp(FrameStatus status, unsigned int key, unsigned int repeat,
                      unsigned int flags) override;
    void init() override;
    short order() override;
    bool setCursor() override;

    void setOperation(Operation operation);
    Operation getOperation() const { return m_operation; }
    void setAvailOperations(unsigned int mask) { m_available = mask; }
    unsigned int getAvailOperations() const { return m_available; }
    // Marks every canvas of the renderer schema for redrawing.
    void invalidate(std::shared_ptr<SCRenderer> renderer);
    // Drops the cross-hair geometry while the camera spins.
    void removeCrossHair();

    // View commands.
    void play(const Orientation& orientation, int steps);
    void play(const int& modelView, int steps);
    // Slide show of all stored views (model-view mode) or all standard views.
    void play(int steps, bool loop);
    void next();
    void previous();
    void animate();
    void zoomfit();
    void updateState(std::shared_ptr<ViewState> viewState);
    // Home view; always true.
    bool changeView();
    void changeProjection();
    void changeRenderMode(const RENDERMODE& mode, bool faces, bool edges);
    // The renderer schema's render mode; -1 without a renderer schema.
    RENDERMODE getRenderMode() const;
    void changeModelViewMode();
    bool isModelViewsActive() const;
    bool isModelViewsPresent() const;
    bool isOrtho() const;
    bool isWireFrameDataAvailable() const;
    void hideSelected();
    void isolate();
    void showAll();
    void zoomToSelection();

    int currentOrientation() const { return m_currentOrientation; }
    const std::shared_ptr<ZoomboxRenderer>& zoomboxRenderer() const { return m_zoombox; }
    const std::shared_ptr<CrossHairRenderer>& crossHairRenderer() const { return m_crossHair; }

private:
    // One step of next() (forward) or previous().
    void step(bool forward);
    std::shared_ptr<SCRenderer> renderer() const;
    bool available(Operation op) const { return (m_available & static_cast<unsigned int>(op)) != 0; }
    void showCrossHair(int x, int y, std::shared_ptr<SCRenderer>& renderer);
    void activateSpinOperation(int x, int y);
    bool getPointInWorld(int x, int y, bvxmath::Tuple<float, 3>& point, bvxmath::Tuple<float, 3>& normal) const;
    void setSpinOperation(std::shared_ptr<SCRenderer> renderer);
    void resetSpinOperation(std::shared_ptr<SCRenderer> renderer);
    void setResetZoomBoxOperation(std::shared_ptr<SCRenderer> renderer, Operation operation);
    void setResetSpinOperation(std::shared_ptr<SCRenderer> renderer, Operation operation);
    void rubberBand(int x, int y, std::shared_ptr<SCRenderer>& renderer);
    void doSizeCulling();
    void resetSizeCulling();
    void broadcast(short hint);
    void invalidateFirstCanvas();

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IFrame> m_frame;
    std::shared_ptr<ViewState> m_viewState;
    std::shared_ptr<ZoomboxRenderer> m_zoombox;
    std::shared_ptr<CrossHairRenderer> m_crossHair;
    std::shared_ptr<IRendererFactory> m_factory;
    int m_lastX, m_lastY;
    int m_pressX, m_pressY;
    int m_moved;
    Operation m_operation;
    std::shared_ptr<bvxglutils::MeshPairSizeCuller> m_meshCuller;
    std::shared_ptr<bvxglutils::PolylinePairSizeCuller> m_polylineCuller;
    std::shared_ptr<bvxglutils::VertexPairSizeCuller> m_vertexCuller;
    std::deque<int> m_orientationCycle;
    int m_currentOrientation;
    unsigned int m_available;
    bool m_chord;
};

} // namespace bvxgl
