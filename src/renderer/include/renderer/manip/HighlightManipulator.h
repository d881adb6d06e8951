// Hover highlighting (order 801): while active and no button is held, every motion picks the
// entity under the cursor; the pre renderer hides it from the scene pass and the post
// renderer draws it in the highlight colour.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/IOverlayRenderers.h"

#include <memory>
#include <vector>

namespace bvx { class IDocument; }
namespace bvxsg { class IPairFunctor; }
namespace bvxsgutils { class PairHighlight; }

namespace bvxgl {

class Cursor;
class IFilter;
class ISelector;

class RENDERER_API PreHighlightRenderer : public IPreRenderer
{
public:
    explicit PreHighlightRenderer(std::shared_ptr<bvx::IDocument> document);
    PreHighlightRenderer(const PreHighlightRenderer&);
    PreHighlightRenderer& operator=(const PreHighlightRenderer&);
    ~PreHighlightRenderer() override;

    // Puts the predicates of the highlighted kinds into the runtime visibility chains.
    void render() const override;
    short order() override;
    // Withdraws the predicates: the pick image holds the hovered entities.
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;
    void set(bool meshes, std::shared_ptr<bvxsg::IPairFunctor> meshPredicate, bool polylines,
             std::shared_ptr<bvxsg::IPairFunctor> polylinePredicate, bool vertices,
             std::shared_ptr<bvxsg::IPairFunctor> vertexPredicate);
    // Takes this renderer's predicates out of the visibility chains again.
    void withdraw() const;

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvxsg::IPairFunctor> m_meshPredicate;
    bool m_meshes;
    std::shared_ptr<bvxsg::IPairFunctor> m_polylinePredicate;
    bool m_polylines;
    std::shared_ptr<bvxsg::IPairFunctor> m_vertexPredicate;
    bool m_vertices;
};

class RENDERER_API PostHighlightRenderer : public IPostRenderer
{
public:
    explicit PostHighlightRenderer(std::shared_ptr<bvx::IDocument> document);
    PostHighlightRenderer(const PostHighlightRenderer&);
    PostHighlightRenderer& operator=(const PostHighlightRenderer&);
    ~PostHighlightRenderer() override;

    // The highlighted opaque meshes and the polylines in the highlight colour (vertices are
    // hidden by the pre renderer but not drawn here).
    void render() const override;
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;
    void set(const std::vector<int>& meshes, std::shared_ptr<bvxsg::IPairFunctor> meshPredicate,
             const std::vector<int>& polylines, std::shared_ptr<bvxsg::IPairFunctor> polylinePredicate,
             const std::vector<int>& vertices, std::shared_ptr<bvxsg::IPairFunctor> vertexPredicate);

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvxsg::IPairFunctor> m_meshPredicate;
    std::vector<int> m_meshes;
    std::shared_ptr<bvxsg::IPairFunctor> m_polylinePredicate;
    std::vector<int> m_polylines;
    std::shared_ptr<bvxsg::IPairFunctor> m_vertexPredicate;
    std::vector<int> m_vertices;
};

// Of the highlight family, but nothing creates it; it draws nothing.
class RENDERER_API PostSnappingRenderer : public IPostRenderer
{
public:
    explicit PostSnappingRenderer(std::shared_ptr<bvx::IDocument> document);
    void render() const override;
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;

private:
    std::shared_ptr<bvx::IDocument> m_document;
};

class RENDERER_API HighlightManipulator : public IManipulator
{
public:
    HighlightManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<Cursor> cursors);
    HighlightManipulator(const HighlightManipulator&);
    HighlightManipulator& operator=(const HighlightManipulator&);
    // Unregisters the renderers and withdraws their predicates.
    ~HighlightManipulator() override;

    FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    FrameStatus mouseWheel(unsigned int keyFlags, int delta) override;
    // Escape deactivates (init); every key returns NOT_CONSUMED.
    FrameStatus keyDown(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    FrameStatus keyUp(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    void init() override;
    short order() override;
    bool setCursor() override;

    void customize(std::shared_ptr<IFilter> filter, std::shared_ptr<ISelector> selector);
    // On: registers both renderers. Off: unregisters them and withdraws the hiding predicates
    // from the visibility chains, so that nothing stays hidden.
    void setActive(bool on);
    bool isActive() const { return m_active; }
    const std::shared_ptr<PreHighlightRenderer>& preRenderer() const { return m_pre; }
    const std::shared_ptr<PostHighlightRenderer>& postRenderer() const { return m_post; }

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<PreHighlightRenderer> m_pre;
    std::shared_ptr<PostHighlightRenderer> m_post;
    std::shared_ptr<IFilter> m_filter;
    std::shared_ptr<ISelector> m_selector;
    bool m_active;
    std::shared_ptr<bvxsgutils::PairHighlight> m_meshHighlight;
    std::shared_ptr<bvxsgutils::PairHighlight> m_polylineHighlight;
    std::shared_ptr<bvxsgutils::PairHighlight> m_vertexHighlight;
};

} // namespace bvxgl
