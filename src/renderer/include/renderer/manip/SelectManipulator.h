// Click selection (order 1000): a left click nobody consumed and during which the mouse did
// not move picks through the current filter and selector, with pickability in place of
// visibility, and tells the document's views.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IManipulator.h"

#include <memory>

namespace bvx {
// Forward declarations are enough here because this header only holds these types through
// shared_ptr; code that calls into them must include their full headers.
class IDocument;
class IFrame;
class IUpdater;
}
namespace bvxsgutils {
class MeshPickVisibility;
class PolylinePickVisibility;
class TextPickVisibility;
class VertexPickVisibility;
class WireframeMeshPickVisibility;
}

namespace bvxgl {

class IFilter;
class ISelector;
class PostSelectionRenderer;
class PreSelectionRenderer;

class RENDERER_API SelectManipulator : public IManipulator
{
public:
    // The tool shares ownership of all four arguments, so the document stays alive at least as
    // long as a manipulator that holds it.
    SelectManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                      std::shared_ptr<IFilter> filter, std::shared_ptr<ISelector> selector);
    // Declaring the copy operations and the destructor suppresses the implicit moves, so std::move
    // on a manipulator copies it.
    SelectManipulator(const SelectManipulator&);
    SelectManipulator& operator=(const SelectManipulator&);
    // Unregisters the selection renderers.
    ~SelectManipulator() override;

    FrameStatus mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                int y) override;
    FrameStatus mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                              int y) override;
    // Motion and wheel receive no incoming status, so unlike the button and key handlers they
    // can't tell from their arguments whether another manipulator consumed the event.
    FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    FrameStatus mouseWheel(unsigned int keyFlags, int delta) override;
    FrameStatus keyDown(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    FrameStatus keyUp(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    // Builds the pick predicates and the selection renderers and registers the renderers.
    void init() override;
    short order() override;
    bool setCursor() override;

    // Filter and selector belong together: the selector is handed the FilterResult of the filter's
    // pick, so a new selector needs a filter that keeps the names it reads.
    void customize(std::shared_ptr<IFilter> filter, std::shared_ptr<ISelector> selector);
    std::shared_ptr<IFilter> getCurrFilter() const { return m_filter; }
    std::shared_ptr<ISelector> getCurrSelector() const { return m_selector; }
    // Returns a reference to the member, empty until init() has built the renderer; copy the
    // shared_ptr to keep it beyond the manipulator's life.
    const std::shared_ptr<PreSelectionRenderer>& preSelectionRenderer() const { return m_pre; }
    const std::shared_ptr<PostSelectionRenderer>& postSelectionRenderer() const { return m_post; }

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::shared_ptr<bvx::IFrame> m_frame;
    std::shared_ptr<IFilter> m_filter;
    std::shared_ptr<ISelector> m_selector;
    // Separates a click from a drag: press, motion, release must not pick, while press and release
    // without motion does. It has no default here, so every constructor has to set it.
    bool m_moved;
    std::shared_ptr<PostSelectionRenderer> m_post;
    std::shared_ptr<PreSelectionRenderer> m_pre;
    // The pick predicates, one per kind of geometry, are built by init() and are empty before it.
    std::shared_ptr<bvxsgutils::PolylinePickVisibility> m_polylinePick;
    std::shared_ptr<bvxsgutils::VertexPickVisibility> m_vertexPick;
    std::shared_ptr<bvxsgutils::MeshPickVisibility> m_meshPick;
    std::shared_ptr<bvxsgutils::TextPickVisibility> m_textPick;
    std::shared_ptr<bvxsgutils::WireframeMeshPickVisibility> m_wireframePick;
};

} // namespace bvxgl
