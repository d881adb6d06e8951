// The line primitives of a document's resources as one list of line segments (GL_LINES
// indices into the primitives' own vertex blocks), so that a run of polyline rows of one
// material, one transform and one vertex block draws in one call instead of one call a row.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace bvxsg {
class IndexInfo;
class PrimitiveInfo;
class SCSceneRes;
} // namespace bvxsg

namespace bvxgllist {

class LineBatches
{
public:
    // Where the segments of one primitive are in the list. A primitive that is not a line
    // strip, loop or line list over a valid range of its block has no segments in the list
    // (batched() is false) and draws on its own. The segments index the vertex block of the
    // primitive's index block, two indices a segment.
    struct Range
    {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        bool batched() const { return count > 0; }
    };

    // Builds the list again when the resources, their line primitives or the index blocks
    // these use changed since the last call; otherwise keeps it.
    void refresh(const std::shared_ptr<bvxsg::SCSceneRes>& res);
    Range range(int primitive) const;
    const std::uint32_t* indices() const { return m_indices.data(); }

private:
    bool current(const std::shared_ptr<bvxsg::SCSceneRes>& res) const;

    std::weak_ptr<bvxsg::SCSceneRes> m_res;
    std::vector<std::pair<int, std::weak_ptr<bvxsg::IndexInfo>>> m_blocks;   // the blocks read
    std::vector<std::uint32_t> m_starts; // per primitive key and one more: its first index
    std::vector<std::uint32_t> m_indices;
};

} // namespace bvxgllist
