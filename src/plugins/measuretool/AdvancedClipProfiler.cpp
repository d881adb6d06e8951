/*
 * Turns the loose segments of a plane's cut into line and circle edges. store hands each cut to
 * buildProfile, which has chainSegments order the segments, straightens every chain, copies the
 * points that remain into a new list and lets classify split the chain into edges. Straightening
 * has to come first, because classify judges a joint by its angle and by the lengths of the two
 * segments beside it, and leftover collinear points or spikes would distort both. An edge refers
 * to its segments by position in the plane's index list, so that list keeps chain order from then
 * on.
 */
#include "AdvancedClipProfiler.h"

#include "math/PlaneUtils.h"
#include "rendermodel/SCClipping.h"

#include <cmath>
#include <deque>
#include <map>
#include <utility>

namespace bvxmeasure {

namespace {

typedef bvxmath::Tuple<float, 3> V3;

// Stored points and finished edges are float; the differences, lengths and angles in between are
// computed in double, so the small thresholds below are not swamped by rounding.
struct D3
{
    double x = 0, y = 0, z = 0;
};

D3 at(const std::vector<float>& points, int index)
{
    const std::size_t i = 3 * static_cast<std::size_t>(index);
    return {points[i], points[i + 1], points[i + 2]};
}
D3 minus(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const D3& a) { return std::sqrt(dot(a, a)); }
V3 toV3(const D3& a) { return V3(float(a.x), float(a.y), float(a.z)); }

// Compared with 1 - |cos| of the angle at a point: 1e-6 corresponds to about 0.08 degrees away
// from straight.
constexpr double kStraight = 1e-6;
// Smallest angle between two neighbouring segments that still counts as part of an arc. The joints
// of a regular 12-sided polygon measure 150 degrees and pass; those of an octagon measure 135 and
// stay corners.
constexpr double kArcAngle = 140.0;        // degrees
// An absolute difference in the units of the points, not a ratio.
constexpr double kArcLengthDifference = 1e-4;

// A chain as a run of point indices, straightened: a point whose two segments leave it in the
// same direction (a spike) or run straight through it is dropped, and so is a zero-length step.
std::vector<int> straighten(const std::vector<float>& points, const std::vector<int>& run)
{
    // Works as a stack: each new point R may remove several earlier ones before it is pushed. For
    // the run A, B, A the second A removes B as a spike, then coincides with the first A and is
    // skipped, leaving one point, which buildProfile discards. The first point of a run is never
    // removed.
    std::vector<int> out;
    for (int r : run) {
        const D3 R = at(points, r);
        bool skip = false;
        while (!out.empty()) {
            const D3 Q = at(points, out.back());
            const D3 u = minus(R, Q);
            const double lu = length(u);
            // R lies exactly on the last kept point; a segment between them would have no
            // direction for the cosine below.
            if (lu == 0.0) {
                skip = true;
                break;
            }
            if (out.size() < 2)
                break;
            const D3 w = minus(at(points, out[out.size() - 2]), Q);
            const double lw = length(w);
            // Cosine of the angle at Q between the new point and the one before it: near 1 the
            // path turns back on itself, near -1 it runs straight on.
            const double c = lw == 0.0 ? 1.0 : dot(u, w) / (lu * lw);
            if (1.0 - c < kStraight || 1.0 - std::fabs(c) < kStraight)
                out.pop_back();  // spike or straight through: Q goes
            else
                break;
        }
        if (!skip)
            out.push_back(r);
    }
    return out;
}

bvxsg::Edge lineEdge(const D3& start, const D3& end)
{
    bvxsg::Edge e;
    e.kind = bvxsg::Edge::KIND_LINE;
    e.origin = toV3(start);
    const D3 d = minus(end, start);
    const double l = length(d);
    // A zero-length edge gets an arbitrary unit direction instead of a division by zero; its
    // extent of 0 keeps the end at the origin.
    e.direction = l > 0.0 ? V3(float(d.x / l), float(d.y / l), float(d.z / l)) : V3(1, 0, 0);
    e.extent = float(l);  // the measuring tool reaches the end as origin + direction * extent
    return e;
}

// Sorts one straightened chain (point indices into the profile's points) into line and circle
// edges; the chain's segments start at index position base.
void classify(const std::vector<float>& pts, const std::vector<int>& chain, int base, float tolerance,
              std::vector<PlaneProfile::Piece>& pieces)
{
    // Segment k joins chain points k and k + 1 and fills index positions base + 2k and base + 2k +
    // 1. With base 10, segments 1 to 3 give an edge with first 12 and count 6. The chain needs at
    // least two points, which buildProfile ensures.
    const int segments = static_cast<int>(chain.size()) - 1;
    auto point = [&](int k) { return at(pts, chain[std::size_t(k)]); };
    auto addLine = [&](int k) {
        PlaneProfile::Piece p;
        p.edge = lineEdge(point(k), point(k + 1));
        p.first = base + 2 * k;
        p.count = 2;
        pieces.push_back(p);
    };
    // Segments first .. last (inclusive) as one circle; as lines when no circle fits.
    auto addRun = [&](int first, int last) {
        const int count = last - first + 1;
        // Three well-spread points define the circle. Segments 1 to 3 use points 1, 2 and 4; a
        // closed ring of 36 segments uses 0, 18 and 35, as point 36 is point 0 again and would
        // leave only two distinct points.
        const int middle = first + count / 2;  // the point in the middle of the run's index range
        int end = last + 1;
        if (chain[std::size_t(end)] == chain[std::size_t(first)])
            end = last;  // a full circle: the point before the closing one
        V3 centre, normal;
        float radius = 0.0f;
        if (bvxmath::PlaneUtils::circle(toV3(point(first)), toV3(point(middle)), toV3(point(end)), tolerance, centre,
                                        radius, normal)) {
            PlaneProfile::Piece p;
            p.edge.kind = bvxsg::Edge::KIND_CIRCLE;
            p.edge.origin = centre;
            p.edge.direction = normal;
            p.edge.extent = radius;
            p.first = base + 2 * first;
            p.count = 2 * count;
            pieces.push_back(p);
        } else {
            // Every segment must end up in some edge, so a run that fails the fit is still
            // covered, one line per segment.
            for (int k = first; k <= last; ++k)
                addLine(k);
        }
    };
    if (segments == 1) {
        addLine(0);
        return;
    }
    int runStart = -1;
    for (int k = 1; k < segments; ++k) {
        const D3 P = point(k - 1), Q = point(k), R = point(k + 1);
        const D3 a = minus(R, Q), b = minus(P, Q);
        const double la = length(a), lb = length(b);
        bool arc = false;
        if (la > 0.0 && lb > 0.0) {
            // Rounding can push the cosine slightly beyond 1 or -1, where acos would return NaN,
            // so it is clamped.
            const double c = std::max(-1.0, std::min(1.0, dot(a, b) / (la * lb)));
            arc = std::acos(c) * 57.2957763671875 > kArcAngle && std::fabs(la - lb) < kArcLengthDifference;
        }
        if (arc) {
            if (runStart < 0)
                runStart = k - 1;
            continue;
        }
        if (runStart >= 0) {
            addRun(runStart, k - 1);
            runStart = -1;
        } else {
            addLine(k - 1);
        }
    }
    if (runStart >= 0)
        addRun(runStart, segments - 1);
    else
        addLine(segments - 1);
}

} // namespace

AdvancedClipProfiler::AdvancedClipProfiler(std::shared_ptr<bvx::IDocument> document, const float& tolerance)
    : bvxgl::ClipProfileBuilder(std::move(document), tolerance)
{
}

AdvancedClipProfiler::~AdvancedClipProfiler() = default;

std::vector<int> AdvancedClipProfiler::chainSegments(std::vector<int>& indices)
{
    // Rounds down to an even count, so an unpaired last index is ignored and does not appear in
    // the result.
    const std::size_t n = indices.size() & ~std::size_t(1);
    // For each point, the positions in the index list where it occurs. The two ends of a segment
    // sit at positions 2k and 2k + 1, so pos ^ 1 gives the other end.
    std::map<int, std::vector<std::size_t>> occurrences;
    for (std::size_t i = 0; i < n; ++i)
        occurrences[indices[i]].push_back(i);
    std::vector<bool> taken(n, false);
    // A free position of point p; n when there is none.
    auto freeAt = [&](int p) {
        for (std::size_t pos : occurrences[p])
            if (!taken[pos])
                return pos;
        return n;
    };
    std::vector<int> out;
    std::vector<int> ends;
    out.reserve(n);
    for (std::size_t s = 0; s < n; s += 2) {
        if (taken[s])
            continue;
        std::deque<int> chain{indices[s], indices[s + 1]};
        taken[s] = taken[s + 1] = true;
        // Grows the chain at its back until no unused segment touches it. The pairs 1-2, 3-4, 2-3
        // become 1,2,2,3,3,4 with the end position 6. Where several segments meet, the first
        // unused one in input order wins. Each step uses up a segment, so closed loops end too.
        for (std::size_t pos; (pos = freeAt(chain.back())) != n;) {
            const int shared = chain.back();
            chain.push_back(shared);
            chain.push_back(indices[pos ^ 1]);
            taken[pos] = taken[pos ^ 1] = true;
        }
        // The starting segment may lie in the middle of its chain, so the front is extended as
        // well; the shared point goes in first to keep the pairs in order.
        for (std::size_t pos; (pos = freeAt(chain.front())) != n;) {
            const int shared = chain.front();
            chain.push_front(shared);
            chain.push_front(indices[pos ^ 1]);
            taken[pos] = taken[pos ^ 1] = true;
        }
        out.insert(out.end(), chain.begin(), chain.end());
        ends.push_back(static_cast<int>(out.size()));
    }
    indices = std::move(out);
    return ends;
}

PlaneProfile AdvancedClipProfiler::buildProfile(const std::vector<float>& points, const std::vector<int>& indices,
                                                float tolerance)
{
    PlaneProfile profile;
    const int pointCount = static_cast<int>(points.size() / 3);
    // Segments naming points that do not exist are left out.
    std::vector<int> segments;
    for (std::size_t i = 0; i + 1 < indices.size(); i += 2)
        if (indices[i] >= 0 && indices[i] < pointCount && indices[i + 1] >= 0 && indices[i + 1] < pointCount) {
            segments.push_back(indices[i]);
            segments.push_back(indices[i + 1]);
        }
    const std::vector<int> ends = chainSegments(segments);
    std::vector<std::vector<int>> chains;
    int start = 0;
    for (int end : ends) {
        // Shared points appear twice in a chain's pairs, so the first index and then every second
        // one give the plain point sequence: 1,2,2,3,3,4 becomes 1,2,3,4.
        std::vector<int> run{segments[std::size_t(start)]};
        for (int i = start + 1; i < end; i += 2)
            run.push_back(segments[std::size_t(i)]);
        start = end;
        std::vector<int> straight = straighten(points, run);
        if (straight.size() >= 2)
            chains.push_back(std::move(straight));
    }
    for (const auto& chain : chains) {
        // Each old point once per chain in the new point list.
        std::map<int, int> map;
        std::vector<int> local;
        for (int p : chain) {
            // A point met again in the same chain keeps its new index; classify recognises a full
            // circle by equal first and last indices. Chains do not share points, so one used by
            // two chains is stored twice.
            auto it = map.find(p);
            if (it == map.end()) {
                it = map.emplace(p, static_cast<int>(profile.points.size() / 3)).first;
                for (int c = 0; c < 3; ++c)
                    profile.points.push_back(points[3 * std::size_t(p) + std::size_t(c)]);
            }
            local.push_back(it->second);
        }
        // Taken before this chain's pairs are appended, so it is the position of the chain's first
        // segment.
        const int base = static_cast<int>(profile.indices.size());
        for (std::size_t k = 0; k + 1 < local.size(); ++k) {
            profile.indices.push_back(local[k]);
            profile.indices.push_back(local[k + 1]);
        }
        classify(profile.points, local, base, tolerance, profile.pieces);
    }
    if (profile.points.size() < 6 || profile.pieces.empty())
        return PlaneProfile();
    return profile;
}

void AdvancedClipProfiler::store(bvxgl::SCClipping& clipping, int plane, std::vector<float>& points,
                                 std::vector<int>& indices)
{
    PlaneProfile profile;
    if (!points.empty() && !indices.empty())
        profile = buildProfile(points, indices, tolerance());
    for (const PlaneProfile::Piece& piece : profile.pieces) {
        bvxsg::PrimitiveInfo primitive;
        primitive.mode = bvxsg::PrimitiveInfo::MODE_LINES;
        // Relative to this plane's own index list, not to a list shared by all planes.
        primitive.first = piece.first;
        primitive.count = piece.count;
        // The size is read before the insert below, so the child number is the count of primitives
        // already present. Each piece adds one primitive and one record, which keeps those two in
        // step.
        clipping.planeHierarchy.addChild(plane, clipping.profilePrimitives.size());
        clipping.profiledPlanes.insert(plane);
        clipping.profilePrimitives.insert(primitive);
        clipping.profileRecords.push_back(piece.edge);
    }
    clipping.profilePoints.push_back(std::move(profile.points));
    clipping.profileSegments.push_back(std::move(profile.indices));
}

} // namespace bvxmeasure
