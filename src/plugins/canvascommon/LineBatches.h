// The line primitives of a document's resources as one list of line segments (GL_LINES
// indices into the primitives' own vertex blocks), so that a run of polyline rows of one
// material, one transform and one vertex block draws in one call instead of one call a row.
// A segment that an earlier primitive of its block already holds (the same two vertices, in
// either direction: a hard edge walked from both of its sides) is left out of the list, so that
// a run holding both copies draws it once; a run that does not hold the earlier copy draws its
// primitives' whole segments (wholeSegments).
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
    // Where the segments of one primitive are in the list. batched is false for a primitive
    // that is not a line strip, loop or line list over a valid range of its block; such a
    // primitive has no segments in the list and draws on its own. The segments index the
    // vertex block of the primitive's index block; count (indices, two a segment) may be 0
    // when every segment of the primitive is left out. reach is the smallest primitive key
    // holding a segment left out of this one (the primitive's own key when none is), or 0 when
    // that one is more than 65,533 keys back.
    struct Range
    {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        int reach = -1;
        bool batched = false;
    };

    // Builds the list again when the resources, their line primitives or the index blocks
    // these use changed since the last call; otherwise keeps it.
    void refresh(const std::shared_ptr<bvxsg::SCSceneRes>& res);
    Range range(int primitive) const;
    const std::uint32_t* indices() const { return m_indices.data(); }
    // Every segment of the primitives from to last, none left out, from the resources of the
    // last refresh; count gets the number of indices (0, and null, for keys outside them). The
    // segments of the last few runs asked for are kept until the list is built again; the
    // memory is the object's until then or until a few other runs are asked for.
    const std::uint32_t* wholeSegments(int from, int last, std::uint32_t& count);

private:
    bool current(const std::shared_ptr<bvxsg::SCSceneRes>& res) const;
    // Makes m_indices of the whole list (indices of it, starts in m_starts) without each
    // segment an earlier one of its block holds, filling m_back; the list is overwritten.
    // False, leaving everything as it was, when the list has no repeats to look for.
    bool leaveOutRepeats(const bvxsg::SCSceneRes& res, std::uint32_t* list, std::size_t indices);

    std::weak_ptr<bvxsg::SCSceneRes> m_res;
    std::vector<std::pair<int, std::weak_ptr<bvxsg::IndexInfo>>> m_blocks;   // the blocks read
    std::vector<std::uint32_t> m_starts;   // per primitive key and one more: its first index
    // Per primitive key: how far back its reach is (kFar: farther), kUnbatched.
    static constexpr std::uint16_t kUnbatched = 0xffff, kFar = 0xfffe;
    std::vector<std::uint16_t> m_back;
    std::vector<std::uint32_t> m_indices;
    struct Whole
    {
        int from, last;
        unsigned long long used;   // m_wholeUse when last asked for
        std::vector<std::uint32_t> indices;
    };
    static constexpr std::size_t kWholeRuns = 4;
    std::vector<Whole> m_whole;            // wholeSegments' runs
    unsigned long long m_wholeUse = 0;
};

} // namespace bvxgllist
