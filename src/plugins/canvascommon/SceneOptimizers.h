// The scene optimisers of the canvas plug-ins: they turn a loaded model into renderer data
// and runtime rows. Key -1 builds for the whole model; any other key is a node whose subtree
// was added since the last run. Every renderer step only appends what is new. Both always
// answer true; a run on a document that lacks a table it needs does nothing. Their walks and
// the steps between them are check points of a long step (bvxsg::checkStep): a run stopped
// there leaves the tables part-built, and its caller empties the document.
#pragma once

#include "data/IActionFunctor.h"

#include <memory>

namespace bvx { class IDocument; }
namespace bvxgl { class IRendererFactory; }

namespace bvxgllist {

// Fills the list renderer table from the scene resources.
class ListSceneOptimizer : public bvxsg::IActionFunctor
{
public:
    explicit ListSceneOptimizer(std::shared_ptr<bvx::IDocument> document);
    ~ListSceneOptimizer() override;
    bool execute(const int& key) override;

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvxgl::IRendererFactory> m_factory;
};

} // namespace bvxgllist

namespace bvxgl {

// Fills the strip renderer table from the scene records.
class StripSceneOptimizer : public bvxsg::IActionFunctor
{
public:
    explicit StripSceneOptimizer(std::shared_ptr<bvx::IDocument> document);
    ~StripSceneOptimizer() override;
    bool execute(const int& key) override;

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<IRendererFactory> m_factory;
};

} // namespace bvxgl
