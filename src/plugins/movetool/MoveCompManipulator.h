// The move tool's view manipulator (order 700): while the move mode is on it highlights the
// triad handle under the pointer and marks the snap point of the edge there, selects the
// component of a clicked edge, turns drags on a triad handle into motions, and ends the mode
// on Escape.
#pragma once

#include "MoveCommon.h"

#include "math/Tuple.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/Orders.h"

#include <functional>
#include <memory>

namespace bvx {
class IFrame;
}
namespace bvxsgutils {
class MeshPickVisibility;
class PolylinePickVisibility;
class TextPickVisibility;
}
namespace bvxglutils {
class SmartHighlightFilter;
}
namespace bvxgl {
class IRendererFactory;
class SCRenderer;
class TriadFilter;
class TriadPostRenderer;
class TriadPreRenderer;
class TriadSelector;
}

namespace bvxmc {

class MoveCompManipulator : public bvxgl::IManipulator
{
public:
    MoveCompManipulator(std::shared_ptr<bvx::IFrame> frame, std::shared_ptr<bvxgl::Cursor> cursors);
    // Takes the triad renderers out of the renderer table.
    ~MoveCompManipulator() override;

    bvxgl::FrameStatus mouseButtonDown(bvxgl::FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                       int x, int y) override;
    bvxgl::FrameStatus mouseButtonUp(bvxgl::FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                     int x, int y) override;
    bvxgl::FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    bvxgl::FrameStatus mouseWheel(unsigned int, int) override { return bvxgl::NOT_CONSUMED; }
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus status, unsigned int key, unsigned int repeat,
                               unsigned int flags) override;
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int) override
    {
        return bvxgl::NOT_CONSUMED;
    }
    void init() override;
    short order() override { return bvxgl::order::kMoveComponent; }
    bool setCursor() override;

    bool isActive() const;
    bool canMove() const;
    void setActive(bool on);
    // The snap point of polyline row under window pixel (x, y).
    bool findSnapPoint(int x, int y, int row, Vec3& point) const;

    // The key flags of the last button release the manipulator saw (the view hands it every
    // release before the selection tool): whether Ctrl was held on the click that changed the
    // selection.
    unsigned int lastClickFlags() const { return m_clickFlags; }
    // Repaints the view window (the window layer sets it); empty: nothing.
    std::function<void()> repaintView;

private:
    DocumentPtr document() const;
    bool triadValid(const DocumentPtr& d) const;
    void invalidatePick(const DocumentPtr& d) const;
    void sendHint(short code) const;
    // A geometry pick at (x, y) with the scene's pick chains emptied, with the hover
    // predicates when hover is set; the first polyline row or -1.
    int pickEdge(const DocumentPtr& d, unsigned int keyFlags, int x, int y, bool hover);

    bvxmath::Tuple<int, 2> m_lastPoint;
    std::shared_ptr<bvx::IFrame> m_frame;
    std::shared_ptr<bvxgl::TriadFilter> m_triadFilter;
    std::shared_ptr<bvxgl::TriadSelector> m_triadSelector;
    std::shared_ptr<bvxgl::TriadPreRenderer> m_preRenderer;
    std::shared_ptr<bvxgl::TriadPostRenderer> m_postRenderer;
    // The table the triad renderers went into; the destructor takes them out only while it
    // lives (the manipulator may be released by that very table as the document goes).
    std::weak_ptr<bvxgl::SCRenderer> m_triadTable;
    bool m_moved = false;
    bool m_savedShadow = false;
    std::shared_ptr<bvxsgutils::PolylinePickVisibility> m_polylineVisibility;
    std::shared_ptr<bvxsgutils::TextPickVisibility> m_textVisibility;
    std::shared_ptr<bvxsgutils::MeshPickVisibility> m_meshVisibility;
    std::shared_ptr<bvxglutils::SmartHighlightFilter> m_highlightFilter;
    std::shared_ptr<bvxgl::IRendererFactory> m_rendererFactory;
    unsigned int m_clickFlags = 0;
};

} // namespace bvxmc
