// One section plane of a document (order 600): an axis plane through the model's centre or
// the plane of a stored section, moved along its normal by the arrow keys or a left drag
// once the user has picked it, flipped, capped and profiled.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/SCClipping.h"

#include "data/BBox.h"
#include "math/Tuple.h"

#include <memory>

namespace bvx {
class IApplication;
class IDocument;
}
namespace bvxsg {
class Mesh;
class Polyline;
class Section;
}
namespace bvxsgutils { class ClipProfileCreator; }

namespace bvxgl {

class Cursor;
class IRendererFactory;
class PostClipRenderer;
class PreClipRenderer;

class RENDERER_API ClipManipulator : public IManipulator
{
public:
    typedef SCClipping::PLANETYPE PLANETYPE;

    ClipManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<Cursor> cursors);
    ClipManipulator(const ClipManipulator&);
    ClipManipulator& operator=(const ClipManipulator&);
    // Unregisters the clip renderers.
    ~ClipManipulator() override;

    FrameStatus mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                int y) override;
    FrameStatus mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                              int y) override;
    FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    FrameStatus mouseWheel(unsigned int keyFlags, int delta) override;
    FrameStatus keyDown(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    FrameStatus keyUp(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    // Removes the plane and makes a fresh profile filter.
    void init() override;
    short order() override;
    bool setCursor() override;

    // Replaces the plane; NONE removes it. A new plane starts unflipped.
    void setClipType(PLANETYPE type, const std::shared_ptr<bvxsg::Section>& section);
    PLANETYPE getClipType() const { return m_clipType; }
    void cap();
    bool isCapped() const;
    void flip();
    bool isFlipped() const;
    void showProfile();
    bool isProfile() const;
    void updateProfile();
    void setApp(const std::shared_ptr<bvx::IApplication>& application);

    const std::shared_ptr<PreClipRenderer>& preClipRenderer() const { return m_pre; }
    const std::shared_ptr<PostClipRenderer>& postClipRenderer() const { return m_post; }
    float keyStep() const { return m_keyStep; }

private:
    void getRootBounds(bvxsg::BBox& box) const;
    bvxmath::Tuple<float, 4> getClipPlane(const bvxsg::BBox& box, const bool& flipped,
                                          std::shared_ptr<bvxsg::Mesh>& mesh,
                                          std::shared_ptr<bvxsg::Polyline>& polyline) const;
    void showProfile(bool show);
    // The plane's schema entry is gone (a view was applied): forget the plane.
    bool planeLost();
    bool movePlane(const bvxmath::Tuple<float, 3>& by, const bvxsg::BBox& box);
    void clearMeasurements() const;
    void showOffset() const;
    void invalidatePick() const;

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IApplication> m_application;
    int m_lastX, m_lastY;
    bool m_moving;
    PLANETYPE m_clipType;
    std::shared_ptr<IRendererFactory> m_factory;
    std::shared_ptr<PreClipRenderer> m_pre;
    std::shared_ptr<PostClipRenderer> m_post;
    bool m_rebuild;
    float m_keyStep;
    bvxsg::BBox m_emptyBox;
    std::shared_ptr<bvxsgutils::ClipProfileCreator> m_profileFilter;
};

} // namespace bvxgl
