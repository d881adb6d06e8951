// Which nodes of the assembly a measurement touches: fills a result's node list from the picks
// of the measurement in progress, or from the result's own entities when it is re-measured.
#pragma once

#include "data/EntityType.h"
#include "data/PairT.h"
#include "renderer/renderer_export.h"

#include <memory>

namespace bvx {
class IDocument;
}

namespace bvxgl {

class MeasureRT;

class RENDERER_API NodeFinder
{
public:
    typedef bvxsg::PairT<bvxsg::EntityType, int> Entity;

    static void createNodeAssociation(std::shared_ptr<bvx::IDocument> document,
                                      const std::shared_ptr<MeasureRT>& result);

private:
    static void createNodeAssociation(std::shared_ptr<bvx::IDocument> document,
                                      const std::shared_ptr<MeasureRT>& result, const Entity& entity);
    static void getNodeInfoFromMesh(std::shared_ptr<bvx::IDocument> document,
                                    const std::shared_ptr<MeasureRT>& result, const Entity& entity);
    static void getNodeInfoFromPolyline(std::shared_ptr<bvx::IDocument> document,
                                        const std::shared_ptr<MeasureRT>& result, const Entity& entity);
    static void getNodeInfoFromVertex(std::shared_ptr<bvx::IDocument> document,
                                      const std::shared_ptr<MeasureRT>& result, const Entity& entity);
};

} // namespace bvxgl
