// The sectioning tool's manipulator (order 600): hovering and grabbing the triad to move or
// turn the active plane, dragging the active plane along its normal anywhere in the view,
// arrow-key steps, Delete, the Escape cascade, face and reference-plane picks; and the plane
// commands of the tool (section on/off, add, cap, flip, outline, look along a plane).
#pragma once

#include "SectionCommon.h"

#include "data/BBox.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/Orders.h"

#include <functional>

namespace bvxsg {
class Section;
}
namespace bvxsgutils {
class MeshPickVisibility;
class PolylinePickVisibility;
class TextPickVisibility;
}
namespace bvxgl {
class TriadFilter;
class TriadPostRenderer;
class TriadPreRenderer;
class TriadSelector;
}

namespace bvxsection {

class SectionPlane;

class MultiClipManipulator : public bvxgl::IManipulator
{
public:
    MultiClipManipulator(DocumentPtr document, std::shared_ptr<bvxgl::Cursor> cursors);
    // Takes the triad renderers out of the renderer table.
    ~MultiClipManipulator() override;

    bvxgl::FrameStatus mouseButtonDown(bvxgl::FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                       int x, int y) override;
    bvxgl::FrameStatus mouseButtonUp(bvxgl::FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                     int x, int y) override;
    bvxgl::FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    bvxgl::FrameStatus mouseWheel(unsigned int, int) override { return bvxgl::NOT_CONSUMED; }
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus status, unsigned int key, unsigned int repeat,
                               unsigned int flags) override;
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus status, unsigned int key, unsigned int repeat,
                             unsigned int flags) override;
    void init() override;
    short order() override { return bvxgl::order::kClip; }
    bool setCursor() override;

    // Commands.
    void toggleSection();
    void addPlane(int type, const wchar_t* name, const std::shared_ptr<bvxsg::Section>& section);
    void addReferencePlane();
    void toggleCap();
    void flip();
    void toggleOutline();
    bool isOutlineShown() const;
    bool isReferencePlanePicking() const;
    bool isFacePicking() const;
    void setPickMode(bool on, bool withFaces);
    void cancelPicking();
    void rebuildPlanes();
    void updateTriad();
    void ensureTriadRenderers();
    void normalTo();
    void orientTriad();

    const std::shared_ptr<SectionPlane>& sectionPlane() const { return m_sectionPlane; }
    bool moving() const { return m_moving; }
    float keyStep() const { return m_keyStep; }

    // Repaints the main window (the plug-in sets it); empty: nothing.
    std::function<void()> repaintWindow;

private:
    bool triadValid() const;
    // A face or a reference plane is being picked with the selection tool.
    bool picking() const;
    bool planeAvailable() const;
    void invalidatePick() const;
    // The view's picture drawn anew: its canvas invalidated and the window repainted.
    void repaint() const;
    void clearMeasurements() const;
    void showOutlineAfterMove();

    std::shared_ptr<SectionPlane> m_sectionPlane;
    bool m_moving = false;
    bool m_outlineWasShown = false;
    DocumentPtr m_document;
    bvxmath::Tuple<int, 2> m_lastPoint;
    std::shared_ptr<bvxgl::TriadPreRenderer> m_triadPreRenderer;
    std::shared_ptr<bvxgl::TriadPostRenderer> m_triadPostRenderer;
    std::shared_ptr<bvxgl::TriadFilter> m_triadFilter;
    std::shared_ptr<bvxgl::TriadSelector> m_triadSelector;
    std::shared_ptr<bvxsgutils::PolylinePickVisibility> m_polylinePickVisibility;
    std::shared_ptr<bvxsgutils::TextPickVisibility> m_textPickVisibility;
    std::shared_ptr<bvxsgutils::MeshPickVisibility> m_meshPickVisibility;
    float m_keyStep = 0.0f;
    bvxsg::BBox m_moveBox;  // the model's box during a key move
};

} // namespace bvxsection
