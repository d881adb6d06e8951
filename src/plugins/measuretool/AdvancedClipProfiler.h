// Section profiles made of line and circle edges: the segments where a clip plane cuts the
// visible meshes are ordered into chains, straightened (collinear segments joined, spikes
// removed) and sorted into straight edges and circular runs, so that the measuring tool can
// snap to section edges and measure radii. Every clip plane gets its own point and index lists,
// empty when its cut left nothing, so that the lists stay aligned with the planes.
#pragma once

#include "data/IClipProfiler.h"
#include "data/TopologyRecords.h"
#include "math/Tuple.h"

#include <memory>
#include <vector>

namespace bvx {
class IDocument;
}

namespace bvxmeasure {

// One plane's profile: points (x, y, z each), segments as index pairs (chains one after
// another), and the edges with the index range each covers.
struct PlaneProfile
{
    struct Piece
    {
        bvxsg::Edge edge;
        int first = 0;  // position of the edge's first index
        int count = 0;  // indices it covers (two per segment)
    };
    std::vector<float> points;
    std::vector<int> indices;
    std::vector<Piece> pieces;
};

class AdvancedClipProfiler : public bvxsg::IClipProfiler
{
public:
    AdvancedClipProfiler(std::shared_ptr<bvx::IDocument> document, const float& tolerance);
    ~AdvancedClipProfiler() override;

    // Rebuilds the clipping table's profile of every plane; false (old profile kept) without a
    // clipping or runtime table or without meshes; else true when a plane produced segments.
    bool create(std::shared_ptr<bvxsg::IPairFunctor> filter) override;

    // Orders the segments (index pairs) into chains; the index list is rewritten in chain
    // order and the end position of each chain is returned.
    static std::vector<int> chainSegments(std::vector<int>& indices);
    // The chained, straightened and classified profile of one plane's cut; empty when the
    // cut collapses (fewer than two points, or no segment left).
    static PlaneProfile buildProfile(const std::vector<float>& points, const std::vector<int>& indices,
                                     float tolerance);

protected:
    // The unordered, welded segments of the plane's cut.
    virtual void cut(const bvxmath::Tuple<float, 4>& plane, const std::shared_ptr<bvxsg::IPairFunctor>& filter,
                     std::vector<float>& points, std::vector<int>& indices);

private:
    std::shared_ptr<bvx::IDocument> m_document;
    float m_tolerance;
    std::vector<float> m_points;
    std::vector<int> m_indices;
};

} // namespace bvxmeasure
