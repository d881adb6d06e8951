#pragma once
// Fills and refreshes a document's runtime table: rows of the whole document or of one
// inserted subtree, rows of a new PMI record, culling sizes, copies, and the drawn and
// primitive bits of the rows' flag bytes.
#include <memory>

#include "datatools/datatools_export.h"
#include "data/RowMatrix.h"
#include "math/Tuple.h"

namespace bvxsg {
template <typename K, typename T> class Container;
template <typename A, typename B> struct PairT;
class PrimitiveInfo;
class Text;
class IPairFunctor;
class SCScene;
class SCSceneRes;
class SCSceneTopo;
class SCPmi;
class SCSceneRT;
}

namespace bvxsgutils {

class DATATOOLS_API DataTools
{
public:
    typedef bvxsg::Container<int, bvxsg::RuntimeRow> Rows;
    typedef bvxsg::Container<int, unsigned char> Flags;

    // node -1 rebuilds the rows of the whole tree below root; any other node appends the rows
    // of its subtree, placed by the transforms of its ancestors below root.
    static void populateRuntime(std::shared_ptr<bvxsg::SCScene>& scene,
                                std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                std::shared_ptr<bvxsg::SCPmi>& pmi,
                                std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& root,
                                const int& node);
    static void populateRuntime(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                                std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                std::shared_ptr<bvxsg::SCPmi>& pmi,
                                std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& root,
                                const int& node);

    // Adds the polyline and text rows of PMI record pmiKey attached to node.
    static void insertPmi(std::shared_ptr<bvxsg::SCScene>& scene,
                          std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                          std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          std::shared_ptr<bvxsg::SCPmi>& pmi, int& node, int& pmiKey);
    static void insertPmi(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                          std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                          std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          std::shared_ptr<bvxsg::SCPmi>& pmi, int& node, int& pmiKey);

    static void updateCullingInfo(std::shared_ptr<bvxsg::SCScene>& scene,
                                  std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                  std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& start,
                                  const bvxmath::Tuple<float, 16>& parent);
    static void updateCullingInfo(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                                  std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                  std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& start,
                                  const bvxmath::Tuple<float, 16>& parent);

    static void copy(std::shared_ptr<bvxsg::SCSceneRT> source,
                     std::shared_ptr<bvxsg::SCSceneRT> target);

    // Bits 0x04 and 0x08 of every row's flag byte from bits 0x1 and 0x2 of its primitive's or
    // text's flags.
    static void updatePrimitiveRTFlags(const Rows& rows,
                                       const bvxsg::Container<int, bvxsg::PrimitiveInfo>& primitives,
                                       Flags& flags);
    static void updatetTextRTFlags(const Rows& rows, const bvxsg::Container<int, bvxsg::Text>& texts,
                                   Flags& flags);
    // Bit 0x02 of every row from the predicate; true when at least one row is drawn.
    static bool updateRenderState(const Rows& rows, const bvxsg::IPairFunctor* predicate,
                                  Flags& flags);
};

} // namespace bvxsgutils
