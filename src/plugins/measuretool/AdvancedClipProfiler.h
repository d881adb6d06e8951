// Section profiles made of line and circle edges: the segments where a clip plane cuts the
// visible meshes are ordered into chains, straightened (collinear segments joined, spikes
// removed) and sorted into straight edges and circular runs, so that the measuring tool can
// snap to section edges and measure radii. Every clip plane gets its own point and index lists,
// empty when its cut left nothing, so that the lists stay aligned with the planes.
#pragma once

#include "renderer/manip/ClipProfileBuilder.h"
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

// The clip-profile builder whose planes' cuts become chained line and circle edges.
class AdvancedClipProfiler : public bvxgl::ClipProfileBuilder
{
public:
    AdvancedClipProfiler(std::shared_ptr<bvx::IDocument> document, const float& tolerance);
    ~AdvancedClipProfiler() override;

    // Orders the segments (index pairs) into chains; the index list is rewritten in chain
    // order and the end position of each chain is returned.
    static std::vector<int> chainSegments(std::vector<int>& indices);
    // The chained, straightened and classified profile of one plane's cut; empty when the
    // cut collapses (fewer than two points, or no segment left).
    static PlaneProfile buildProfile(const std::vector<float>& points, const std::vector<int>& indices,
                                     float tolerance);

protected:
    // The plane's cut built into a profile; a cut that collapses leaves the plane's lists empty.
    void store(bvxgl::SCClipping& clipping, int plane, std::vector<float>& points, std::vector<int>& indices) override;
};

} // namespace bvxmeasure
