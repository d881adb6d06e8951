// The strokes of the touch tool drawn over the scene in every frame, without depth test (the
// model never hides them) and in the colours of their brushes: the stroke being drawn point by
// point, the finished ones from vertex arrays. Neither can be picked.
#pragma once

#include "rendermodel/IOverlayRenderers.h"

#include <memory>

namespace bvx {
class IDocument;
}

namespace bvxtouch {

// The finished strokes; relies on the state TouchMarkupPostRenderer sets.
class TouchPLRenderer : public bvxgl::IPostRenderer
{
public:
    explicit TouchPLRenderer(std::shared_ptr<bvx::IDocument> document);
    void render() const override;
    void pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override {}
    void choose(const bvxgl::FilterResult&) const override {}

private:
    std::shared_ptr<bvx::IDocument> m_document;
};

class TouchMarkupPostRenderer : public bvxgl::IPostRenderer
{
public:
    explicit TouchMarkupPostRenderer(std::shared_ptr<bvx::IDocument> document);
    void render() const override;
    void pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override {}
    void choose(const bvxgl::FilterResult&) const override {}

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<TouchPLRenderer> m_strokes;
};

} // namespace bvxtouch
