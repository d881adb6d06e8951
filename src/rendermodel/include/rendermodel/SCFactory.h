// The schema factory of the render data: makes the renderer-side schemas and hands every
// other id on to the next factory of the chain.
#pragma once

#include "data/ChainedFactory.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>

namespace bvxgl {

// Makes SCRenderer 2, SCMeasure 9, SCStripRenderer 14, SCListRenderer 15, SCClipping 17,
// SCTriad 21 and SCMarkup 23. SCRenderer2D is made by no factory.
class RENDERMODEL_API SCFactory : public bvxsg::ChainedFactory
{
public:
    // next: the scene graph's factory, unless another is given.
    SCFactory();
    explicit SCFactory(std::shared_ptr<bvxsg::IFactory> next);
    ~SCFactory() override;

protected:
    std::shared_ptr<bvxsg::Schema> createOwn(const short& type) override;
};

// A new render-data factory in front of a new scene-graph factory.
RENDERMODEL_API std::shared_ptr<bvxsg::IFactory> createFactory();

} // namespace bvxgl
