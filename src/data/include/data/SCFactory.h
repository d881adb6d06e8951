// The scene graph's factory: the end of every factory chain.
#pragma once

#include "data/IFactory.h"
#include "data/data_export.h"

#include <memory>

namespace bvxsg {

// Makes SCScene 0, SCSceneRT 1, SCPmi 3, SCExtFile 4, SCAttributes 5, SCLayer 6,
// SCTempGraphics 7, SCInfo 8, SCView 10, SCAnimation 11, SCSceneTopo 12, SCSceneRes 13 and
// SCAnalytics 24; every other id (including 22 and 25, which no factory makes) gives an empty
// pointer. Created only by createFactory.
class DATA_API SCFactory : public IFactory
{
public:
    ~SCFactory() override;
    std::shared_ptr<Schema> create(const short& type) override;

private:
    SCFactory() = default;
    friend DATA_API std::shared_ptr<IFactory> createFactory();
};

// A new scene-graph factory.
DATA_API std::shared_ptr<IFactory> createFactory();

} // namespace bvxsg
