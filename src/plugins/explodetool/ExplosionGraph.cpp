/*
 * Finds out which sibling parts touch, in which direction each can leave its neighbour, and writes
 * the resulting moves into the scene. Each level of the tree is handled by itself and then its
 * children's graphs, so contacts and supports link nodes of one level. The stages depend on each
 * other's results: boxes, candidate pairs, covered faces, confirmed contacts with the release
 * order, then translations. Pairs are narrowed from cheap range tests to oriented boxes and
 * finally to single faces. A part moves away from its support and carries along the parts that
 * rest on it.
 */
#include "ExplosionGraph.h"

#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "BoxMath.h"
#include "math/TupleUtils.h"
#include "plugins/assemblycommon/MatrixThreshold.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace bvxex {

namespace {

typedef bvxmath::TupleUtils<float, 3> TU;
typedef bvxmath::MatrixUtils MU;

// The stages use tolerances of their own: the separation test for candidates, the coverage of
// faces within one node, and, tightest, the confirmation of contacts.
const float kCandidateTolerance = 1e-6f;
const float kCoverageTolerance = 1e-4f;
const float kContactTolerance = 1e-7f;

Vec3 unit(const Vec3& v) { return boxmath::unit(v); }

// Expects unit vectors; opposite ones count as parallel too, since a dot product of -1 gives a
// difference of 0. At 1e-7 a float just below 1 may be one step off (about 6e-8) but not two
// (about 1.2e-7), so even the order of operations in dot() can change the answer.
bool parallel(const Vec3& a, const Vec3& b, float tolerance)
{
    return tolerance > std::fabs(1.0f - std::fabs(boxmath::dot(a, b)));
}

// A box's six face polygons and normals, made once for the many face pairs of one test.
struct BoxFaces
{
    explicit BoxFaces(const PartBox& b)
    {
        for (int f = 0; f < 6; ++f) {
            corners[f] = b.faceCorners(f);
            normals[f] = b.faceNormal(f);
        }
    }
    Points corners[6];
    Vec3 normals[6];
};

} // namespace

IGraph::~IGraph() = default;

ContactFormationInfo::ContactFormationInfo()
{
    // Each face gets an entry, starting at 0. Only the value 2 takes a face out of the contact
    // search later.
    for (int f = 0; f < 6; ++f)
        faceCoverage[f] = 0;
}

// ---- ConnectionInfo ----

int ConnectionInfo::neighbourIndex(int key) const
{
    // The position of a key in the sorted set is its index in contactMeshes, confirmed and
    // contacts. A key that is not a neighbour gives -1, which callers must test before indexing.
    auto it = neighbours.lower_bound(key);
    if (it == neighbours.end() || *it != key)
        return -1;
    return int(std::distance(neighbours.begin(), it));
}

void ConnectionInfo::addNeighbour(int key, const std::vector<int>& indices)
{
    const bool added = neighbours.insert(key).second;
    const int idx = neighbourIndex(key);
    // A new key shifts those behind it, so all three lists get an entry at the same place: adding
    // 5 to neighbours 3 and 9 gives index 1, and the entries of 9 move to index 2. A known key
    // only gains mesh indices and keeps its contact and confirmed mark.
    if (added) {
        contactMeshes.insert(contactMeshes.begin() + idx, indices);
        confirmed.insert(confirmed.begin() + idx, 0);
        contacts.insert(contacts.begin() + idx, std::make_shared<ContactInfo>());
    } else {
        auto& list = contactMeshes[size_t(idx)];
        list.insert(list.end(), indices.begin(), indices.end());
    }
}

// ---- ExplosionNode ----

ExplosionNode::ExplosionNode(int key, const bvxmath::Tuple<float, 16>& worldMatrix)
    : key(key), worldMatrix(worldMatrix), connection(std::make_shared<ConnectionInfo>())
{
}

void ExplosionNode::addChild(const std::shared_ptr<ExplosionNode>& node)
{
    if (!children)
        children = std::make_shared<ExplosionGraph>();
    children->addNode(node, -1);
}

bool ExplosionNode::computeBox()
{
    // Children are finished first, so geometry deep in the tree widens the boxes on the way up. A
    // branch without any mesh returns false and contributes nothing, not even its origin.
    bool any = !connection->meshes.empty();
    if (children) {
        for (const auto& child : children->nodes) {
            if (!child->computeBox())
                continue;
            any = true;
            if (!box.box.valid) {
                bvxsgutils::BBoxUtils::initWithPoints(box.box, child->box.box.min, child->box.box.max);
                box.box.valid = true;
            } else {
                bvxsgutils::BBoxUtils::updateWithPoint(box.box, child->box.box.min);
                bvxsgutils::BBoxUtils::updateWithPoint(box.box, child->box.box.max);
            }
            PartBox::mergeInto(box, child->box);
        }
        // A pure group is compared through its overall box as if that were one mesh. This must
        // wait until all children are merged, because a copy is stored.
        if (any && connection->meshBoxes.empty())
            connection->meshBoxes.push_back(box);
    }
    // Nodes without geometry in their whole branch are left out of the pair search.
    takesPart = any;
    return any;
}

bool ExplosionNode::overlaps(const ExplosionNode& other, std::vector<int>& own, std::vector<int>& others) const
{
    // The overall boxes are tested first, as one separation there spares the test of every mesh
    // pair.
    if (PartBox::separated(box, other.box, kCandidateTolerance))
        return false;
    const auto& mine = connection->meshBoxes;
    const auto& theirs = other.connection->meshBoxes;
    bool found = false;
    for (size_t i = 0; i < mine.size(); ++i)
        for (size_t j = 0; j < theirs.size(); ++j)
            if (!PartBox::separated(mine[i], theirs[j], kCandidateTolerance)) {
                // The two lists stay in step: entry n of both names one pair. If mesh 0 here meets
                // meshes 1 and 2 there, own gets 0, 0 and others gets 1, 2.
                own.push_back(int(i));
                others.push_back(int(j));
                found = true;
            }
    return found;
}

// ---- ExplosionGraph: building ----

void ExplosionGraph::addNode(const std::shared_ptr<ExplosionNode>& node, int parentKey)
{
    // No node has key -1: that parent means this level, without a search.
    if (auto parent = parentKey == -1 ? nullptr : findNode(parentKey)) {
        parent->addChild(node);
        return;
    }
    nodes.push_back(node);
    // If a key occurs twice on a level, the index keeps the first node while the list holds both.
    m_index.emplace(node->key, node);
}

std::shared_ptr<ExplosionNode> ExplosionGraph::levelNode(int key) const
{
    // Looks at this level alone, which is enough for neighbours and supports, since they are
    // siblings.
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second;
}

std::shared_ptr<ExplosionNode> ExplosionGraph::findNode(int key) const
{
    if (auto own = levelNode(key))
        return own;
    // Children are searched depth first after this level has failed; null means the key is nowhere
    // below either.
    for (const auto& n : nodes)
        if (n->children)
            if (auto found = n->children->findNode(key))
                return found;
    return nullptr;
}

void ExplosionGraph::computeBoxes()
{
    for (const auto& n : nodes)
        n->computeBox();
}

float ExplosionGraph::halfRootRadius() const
{
    // The offset needs one root with a valid box; any other top level gets 0. A root sphere of
    // radius 10 gives 5.
    if (nodes.size() != 1 || !nodes[0]->box.box.valid)
        return 0;
    Vec3 centre;
    float radius = 0;
    bvxsgutils::BBoxUtils::getSphere(nodes[0]->box.box, centre, radius);
    return radius * 0.5f;
}

// ---- contact candidates ----

namespace {

struct Range
{
    Vec3 lo;
    Vec3 hi;
};

// The world range of an oriented box, widened by a margin well above the separation
// tolerance: boxes whose ranges stay apart are apart by the separation test as well.
Range rangeOf(const PartBox& b)
{
    Range r;
    float size = 0;
    for (unsigned char i = 0; i < 3; ++i) {
        // The farthest a corner gets along a world axis is the sum of the absolute parts of the
        // three half axes: (1, 1, 0), (-1, 1, 0) and (0, 0, 1) reach 2 in x, 2 in y and 1 in z.
        const float reach = std::fabs(b.halfAxisU[i]) + std::fabs(b.halfAxisV[i]) + std::fabs(b.halfAxisW[i]);
        r.lo[i] = b.centre[i] - reach;
        r.hi[i] = b.centre[i] + reach;
        size = std::max(size, reach);
    }
    // The largest reach sets one margin for all three axes; a reach of 3 gives 0.00301. The margin
    // may let extra pairs through, which overlaps() then rejects, but must not lose a touching
    // pair.
    const float margin = 1e-5f + 1e-3f * size;
    for (unsigned char i = 0; i < 3; ++i) {
        r.lo[i] -= margin;
        r.hi[i] += margin;
    }
    return r;
}

std::vector<std::pair<int, int>> sweepPairs(const std::vector<std::shared_ptr<ExplosionNode>>& nodes)
{
    std::vector<int> order;
    std::vector<Range> ranges(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->takesPart) {
            ranges[i] = rangeOf(nodes[i]->box);
            order.push_back(int(i));
        }
    // Sorted by lower x, a box that ends before the current one begins cannot meet a later one
    // either, so it leaves the active list for good. With x ranges 0 to 2, 1 to 4 and 3 to 5, the
    // third drops the first, and only the pairs (0, 1) and (1, 2) go on to the y and z tests.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return ranges[size_t(a)].lo[0] < ranges[size_t(b)].lo[0]; });
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> active;
    for (int i : order) {
        const Range& r = ranges[size_t(i)];
        active.erase(std::remove_if(active.begin(), active.end(), [&](int a) { return ranges[size_t(a)].hi[0] < r.lo[0]; }),
                     active.end());
        for (int a : active) {
            const Range& o = ranges[size_t(a)];
            if (o.hi[1] < r.lo[1] || r.hi[1] < o.lo[1] || o.hi[2] < r.lo[2] || r.hi[2] < o.lo[2])
                continue;
            pairs.emplace_back(std::min(a, i), std::max(a, i));
        }
        active.push_back(i);
    }
    // Puts the pairs in the order that the double loop over all pairs produces, so the order in
    // which neighbours are recorded does not depend on where the parts lie.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

void ExplosionGraph::findContactCandidates(const float* tolerance, bool allPairs)
{
    // A lone node has no sibling to touch, so the search goes straight down to its children.
    if (nodes.size() == 1) {
        if (nodes[0]->children)
            nodes[0]->children->findContactCandidates(tolerance, allPairs);
        return;
    }
    std::vector<std::pair<int, int>> pairs;
    if (allPairs) {
        for (size_t i = 0; i < nodes.size(); ++i)
            for (size_t j = i + 1; j < nodes.size(); ++j)
                if (nodes[i]->takesPart && nodes[j]->takesPart)
                    pairs.emplace_back(int(i), int(j));
    } else {
        pairs = sweepPairs(nodes);
    }
    for (const auto& p : pairs) {
        ExplosionNode& a = *nodes[size_t(p.first)];
        ExplosionNode& b = *nodes[size_t(p.second)];
        std::vector<int> la, lb;
        if (a.overlaps(b, la, lb)) {
            // Both sides record the contact, each with its own mesh indices. As the lists come
            // from the same call, they have equal length and entry n still names one pair.
            a.connection->addNeighbour(b.key, la);
            b.connection->addNeighbour(a.key, lb);
        }
    }
    for (const auto& n : nodes)
        if (n->children)
            n->children->findContactCandidates(tolerance, allPairs);
}

// ---- face coverage ----

void markFaceCoverage(const PartBox& target, const PartBox& other, float tolerance, ContactFormationInfo& formation)
{
    Vec3 n;
    // If either box has a flat normal at this tolerance, the pair is skipped and the coverage
    // found so far stays.
    if (target.flatNormal(tolerance, n) || other.flatNormal(tolerance, n))
        return;
    const BoxFaces ft(target), fo(other);
    for (int f = 0; f < 6; ++f) {
        const Vec3& nt = ft.normals[f];
        const Points& pt = ft.corners[f];
        for (int g = 0; g < 6; ++g) {
            const Vec3& ni = fo.normals[g];
            if (!parallel(ni, nt, kCoverageTolerance))
                continue;
            const Points& pi = fo.corners[g];
            if (polygonsOverlap(pi, pt, ni, nt, kCoverageTolerance)) {
                const int c = faceCoverageValue(pi, pt, kCoverageTolerance);
                // A later face of the other box may replace an earlier value, but a result of 0
                // never erases one. The marks therefore add up over several calls for the same
                // target.
                if (c != 0)
                    formation.faceCoverage[f] = c;
            }
        }
    }
}

void ExplosionGraph::markCoveredFaces(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                                      const std::shared_ptr<bvxsg::SCSceneRes>& resources,
                                      const std::shared_ptr<bvxsg::Schema>& unused, float tolerance)
{
    for (const auto& a : nodes) {
        ConnectionInfo& c = *a->connection;
        // A mesh can be listed for several neighbours; the marks keep its faces from being tested
        // again. It is compared with the other meshes of its own node, since a face hidden by one
        // of those should not count as an outer contact. This has to run before confirmContacts(),
        // which empties the lists of rejected pairs.
        std::vector<bool> done(c.meshBoxes.size(), false);
        for (size_t idx = 0; idx < c.contactMeshes.size(); ++idx)
            for (int m : c.contactMeshes[idx]) {
                if (m < 0 || size_t(m) >= done.size() || done[size_t(m)])
                    continue;
                for (size_t i = 0; i < c.meshBoxes.size(); ++i)
                    if (i != size_t(m) && size_t(m) < c.meshFormations.size())
                        markFaceCoverage(c.meshBoxes[size_t(m)], c.meshBoxes[i], tolerance, *c.meshFormations[size_t(m)]);
                done[size_t(m)] = true;
            }
    }
    for (const auto& a : nodes)
        if (a->children)
            a->children->markCoveredFaces(topology, resources, unused, tolerance);
}

// ---- contact confirmation ----

namespace {

// A face lying on a parallel face of the other box over more than a corner.
bool liesOn(const Points& face, const Vec3& normal, const Points& other, const Vec3& otherNormal, float tolerance)
{
    // The overlap alone would also accept faces that merely meet at a corner, so the second test
    // asks for more than that.
    return polygonsOverlap(face, other, normal, otherNormal, tolerance) && moreThanCornerTouch(face, other, tolerance);
}

void piercings(const Points& face, int faceIndex, const Vec3& normal, const BoxFaces& other, float tolerance,
               bool& coplanar, std::map<int, Points>& pointsOnOther, EdgeFlags& edgeFlags)
{
    // Tests one face against the six of the other box. Parallel faces can only lie on each other;
    // for the rest, the points where this face's edges pass through are collected under the number
    // of the face they pierce.
    const auto planeF = bvxmath::PlaneUtils::create(face[0], normal);
    bool faceFlags[6] = {false, false, false, false, false, false};
    for (int e = 0; e < 6; ++e) {
        const Points& pe = other.corners[e];
        const Vec3& ne = other.normals[e];
        const auto planeE = bvxmath::PlaneUtils::create(pe[0], ne);
        Points points;
        Vec3 l1, l2;
        if (parallel(normal, ne, tolerance)) {
            if (liesOn(face, normal, pe, ne, tolerance)) {
                for (int id : PartBox::faceEdgeIds(faceIndex))
                    edgeFlags[size_t(id)] = 0x3F;
                faceFlags[e] = true;
            }
        } else if (bvxmath::PlaneUtils::intersect(planeF, planeE, l1, l2, tolerance)) {
            for (int i = 0; i < 4; ++i) {
                const int j = (i + 1) % 4;
                const int id = PartBox::edgeId(faceIndex, i, j);
                const unsigned char bit = static_cast<unsigned char>(1u << e);
                // Two faces share each edge, so without the bit the same piercing would be counted
                // twice and the counts of 3 and 4 in classify() would be wrong. Bit e stands for
                // face e of the other box: face 2 is value 4. The flags must therefore be kept
                // across the six calls for one box.
                if (id < 0 || (edgeFlags[size_t(id)] & bit))
                    continue;
                // An edge with both ends on one side of the plane cannot pass through the face,
                // which spares the exact test.
                if (!bvxmath::PlaneUtils::checkSameSide(planeE, face[size_t(i)], face[size_t(j)])) {
                    Vec3 x;
                    if (edgeCrossesFace(pe, ne, face[size_t(i)], face[size_t(j)], tolerance, x) == 1)
                        points.push_back(x);
                }
                edgeFlags[size_t(id)] |= bit;
            }
        }
        Points& slot = pointsOnOther[e];
        // Points are appended, not replaced, because several faces of one box contribute to the
        // same face of the other.
        slot.insert(slot.end(), points.begin(), points.end());
    }
    coplanar = false;
    for (bool f : faceFlags)
        coplanar = coplanar || f;
}

} // namespace

void collectPiercings(const Points& face, int faceIndex, const Vec3& normal, const PartBox& other, float tolerance,
                      bool& coplanar, std::map<int, Points>& pointsOnOther, EdgeFlags& edgeFlags)
{
    // Prepares the other box's faces on each call; classify() calls the inner function directly to
    // reuse them for six faces.
    piercings(face, faceIndex, normal, BoxFaces(other), tolerance, coplanar, pointsOnOther, edgeFlags);
}

namespace {

// Sorts a box pair by the first case that fits: a face of a lying on b, then one box passing
// through two faces of the other, then a single pierced face. Direction A is the way a leaves b,
// and direction B its opposite. Both settings of lyingFirst give the lying case precedence; the
// flag only finds it earlier.
ContactClassification classify(const PartBox& a, const PartBox& b, float tolerance, bool lyingFirst)
{
    ContactClassification c;
    const BoxFaces facesA(a), facesB(b);
    if (lyingFirst) {
        // The answer for a face of a lying on one of b depends on those parallel faces alone
        // (the piercing search neither reads nor changes it), and it wins over every piercing:
        // most touching neighbours of a flat assembly end here, before the edge search.
        for (int f = 5; f >= 0; --f)
            for (int e = 0; e < 6; ++e)
                if (parallel(facesA.normals[f], facesB.normals[e], tolerance) &&
                    liesOn(facesA.corners[f], facesA.normals[f], facesB.corners[e], facesB.normals[e], tolerance)) {
                    // The face's outward normal points into the other box, so a leaves against it.
                    // Going from face 5 down picks the same face as the loop over coplanarA
                    // further below.
                    c.directionA = TU::scale(a.faceNormal(f), -1.0f);
                    c.directionB = TU::scale(c.directionA, -1.0f);
                    c.codeA = 4;
                    c.codeB = 4;
                    return c;
                }
    }
    // Containment, judged by two opposite corners, is provisional: any case found below overwrites
    // these codes. If none is, they remain, and ContactInfoProcesser::run() does not accept them
    // as a contact by themselves.
    if (a.containsPoint(b.corner(-1, -1, -1)) && a.containsPoint(b.corner(1, 1, 1))) {
        c.codeA = 1;
        c.codeB = 0;
    } else if (b.containsPoint(a.corner(-1, -1, -1)) && b.containsPoint(a.corner(1, 1, 1))) {
        c.codeA = 0;
        c.codeB = 1;
    }
    // The flags start at zero and are shared by the six calls for one box. onB collects what a's
    // edges pierce on b, and onA the reverse.
    EdgeFlags flagsA{}, flagsB{};
    std::map<int, Points> onB, onA;
    bool coplanarA[6] = {}, coplanarB[6] = {};
    for (int f = 0; f < 6; ++f)
        piercings(facesA.corners[f], f, facesA.normals[f], facesB, tolerance, coplanarA[f], onB, flagsA);
    for (int g = 0; g < 6; ++g)
        piercings(facesB.corners[g], g, facesB.normals[g], facesA, tolerance, coplanarB[g], onA, flagsB);
    auto count = [](const std::map<int, Points>& m, int f) {
        auto it = m.find(f);
        return it == m.end() ? size_t(0) : it->second.size();
    };
    auto set = [&](const Vec3& dirA, int codeA, int codeB) {
        c.directionA = dirA;
        c.directionB = TU::scale(dirA, -1.0f);
        c.codeA = codeA;
        c.codeB = codeB;
    };
    for (int f = 5; f >= 0; --f)
        if (coplanarA[f]) {
            set(TU::scale(a.faceNormal(f), -1.0f), 4, 4);
            return c;
        }
    const int pairs[3][2] = {{0, 1}, {2, 3}, {4, 5}};
    auto both = [&](const std::map<int, Points>& m, const int* p) {
        // Both faces of a pair need the same count. A bar a through a plate b has four edges
        // piercing faces 0 and 1, so the counts are 4 and 4, a gets code 1, b code 2, and a leaves
        // along b's face 0 normal. Counts of 4 and 3 do not match here and fall to the single-face
        // test.
        const size_t x = count(m, p[0]), y = count(m, p[1]);
        return (x == 4 && y == 4) || (x == 3 && y == 3);
    };
    for (const auto& p : pairs)
        if (both(onB, p)) {
            set(b.faceNormal(p[0]), 1, 2);
            return c;
        }
    for (const auto& p : pairs)
        if (both(onA, p)) {
            set(TU::scale(a.faceNormal(p[0]), -1.0f), 2, 1);
            return c;
        }
    for (int j = 0; j < 6; ++j) {
        const size_t nb = count(onB, j), na = count(onA, j);
        // A face pierced by three or four edges means one box enters the other there without
        // coming out opposite. For the same j, the faces of b win over those of a.
        if (nb == 3 || nb == 4) {
            set(b.faceNormal(j), 3, 3);
            return c;
        }
        if (na == 3 || na == 4) {
            set(TU::scale(a.faceNormal(j), -1.0f), 3, 3);
            return c;
        }
    }
    return c;
}

} // namespace

ContactClassification classifyPair(const PartBox& a, const PartBox& b, float tolerance)
{
    return classify(a, b, tolerance, true);
}

ContactClassification classifyByPiercings(const PartBox& a, const PartBox& b, float tolerance)
{
    return classify(a, b, tolerance, false);
}

namespace {

bool faceContactOn(const BoxFaces& y, const ContactFormationInfo& fy, const Points& px, const Vec3& nx,
                   float tolerance, ContactInfo& ey, ContactInfo& ex)
{
    // Returns false once a contact is written and true when there is none, so a false result tells
    // the caller to stop. In the latter case ey and ex are left as they came.
    for (int p = 0; p < 6; ++p) {
        auto cov = fy.faceCoverage.find(p);
        // A face with coverage 2 is hidden by another mesh of its own node, so it cannot be the
        // one that touches x.
        if (cov != fy.faceCoverage.end() && cov->second == 2)
            continue;
        const Vec3& ny = y.normals[p];
        if (!parallel(ny, nx, tolerance))
            continue;
        const Points& py = y.corners[p];
        if (polygonsOverlap(py, px, ny, nx, tolerance) && moreThanCornerTouch(py, px, tolerance)) {
            // y backs away from its own face, while x leaves along that face's outward normal, so
            // the two directions are opposite.
            ey.direction = TU::scale(ny, -1.0f);
            ey.point = py[0];
            ey.status = 0;
            ex.direction = ny;
            ex.point = px[0];
            ex.status = 0;
            return false;
        }
    }
    return true;
}

} // namespace

bool faceContact(const PartBox& y, const ContactFormationInfo& fy, const PartBox& x, int face, const Vec3& nx,
                 float tolerance, ContactInfo& ey, ContactInfo& ex)
{
    return faceContactOn(BoxFaces(y), fy, x.faceCorners(face), nx, tolerance, ey, ex);
}

void meshPairContact(const PartBox& a, const ContactFormationInfo& fa, const PartBox& b,
                     const ContactFormationInfo& fb, float tolerance, ContactInfo& ea, ContactInfo& eb)
{
    Vec3 n;
    if (a.flatNormal(tolerance, n) || b.flatNormal(tolerance, n))
        return;
    const BoxFaces facesA(a), facesB(b);
    for (int q = 0; q < 6; ++q) {
        auto cov = fa.faceCoverage.find(q);
        if (cov != fa.faceCoverage.end() && cov->second == 2)
            continue;
        // The first touching face pair decides and ends the search. The roles are swapped here:
        // b's faces are the ones searched, so eb comes before ea.
        if (!faceContactOn(facesB, fb, facesA.corners[q], facesA.normals[q], kContactTolerance, eb, ea))
            return;
    }
}

ContactInfoProcesser::ContactInfoProcesser(std::shared_ptr<ExplosionNode> a, std::shared_ptr<ExplosionNode> b,
                                           SceneAccess scene, float tolerance)
    : m_a(std::move(a)), m_b(std::move(b)), m_scene(std::move(scene)), m_tolerance(tolerance)
{
}

ContactInfoProcesser::~ContactInfoProcesser() = default;

bool ContactInfoProcesser::run(const std::vector<int>& la, const std::vector<int>& lb, ContactInfo& ca,
                               ContactInfo& cb)
{
    const ExplosionNode& a = *m_a;
    const ExplosionNode& b = *m_b;
    // The classification of the overall boxes is always made: it supplies the codes, and also the
    // direction when the meshes give none.
    const ContactClassification c = classifyPair(a.box, b.box, m_tolerance);
    Vec3 sum;
    bool found = false;
    const ConnectionInfo& ia = *a.connection;
    const ConnectionInfo& ib = *b.connection;
    for (size_t i = 0; i < la.size() && i < lb.size(); ++i) {
        const int ma = la[i], mb = lb[i];
        // Pairs whose indices no longer fit the box or formation lists are passed over instead of
        // being read out of range.
        if (ma < 0 || mb < 0 || size_t(ma) >= ia.meshBoxes.size() || size_t(mb) >= ib.meshBoxes.size() ||
            size_t(ma) >= ia.meshFormations.size() || size_t(mb) >= ib.meshFormations.size())
            continue;
        ContactInfo ea, eb;
        meshPairContact(ia.meshBoxes[size_t(ma)], *ia.meshFormations[size_t(ma)], ib.meshBoxes[size_t(mb)],
                        *ib.meshFormations[size_t(mb)], m_tolerance, ea, eb);
        if (ea.status == 0) {
            // Each touching mesh pair adds its direction for a, so a part held on several sides
            // gets a mean direction in the end.
            sum = TU::add(sum, ea.direction);
            found = true;
        }
    }
    auto write = [&](const Vec3& dirA, const Vec3& dirB) {
        ca.direction = dirA;
        ca.point = a.box.centre;
        ca.status = 0;
        ca.code = c.codeA;
        cb.direction = dirB;
        cb.point = b.box.centre;
        cb.status = 0;
        cb.code = c.codeB;
    };
    if (!found) {
        // With no touching mesh faces, the overall boxes may still settle it, provided they lie on
        // or pierce each other. Mere containment is not enough, and neither is a pair without
        // candidate meshes.
        const bool counts = (c.codeA == 3 && c.codeB == 3) || (c.codeA == 2 && c.codeB == 1) ||
                            (c.codeA == 1 && c.codeB == 2) || (c.codeA == 4 && c.codeB == 4);
        if (la.empty() || !counts)
            return false;
        write(c.directionA, c.directionB);
        return true;
    }
    // Directions (1, 0, 0) and (0, 1, 0) add up to length 1.41 and give (0.71, 0.71, 0). Opposite
    // ones, as for a part held between two walls, cancel out; normalizing that would divide by
    // almost nothing, so the direction of the box classification is used.
    if (boxmath::magnitude(sum) > 1e-5f) {
        const Vec3 s = unit(sum);
        write(s, TU::scale(s, -1.0f));
    } else {
        write(c.directionA, c.directionB);
    }
    return true;
}

void ExplosionGraph::confirmContacts(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                                     const std::shared_ptr<bvxsg::SCSceneRes>& resources,
                                     const std::shared_ptr<bvxsg::Schema>& unused, float tolerance)
{
    const SceneAccess scene{topology, resources};
    for (const auto& a : nodes) {
        ConnectionInfo& ca = *a->connection;
        for (int k : std::vector<int>(ca.neighbours.begin(), ca.neighbours.end())) {
            auto b = levelNode(k);
            const int ia = ca.neighbourIndex(k);
            // Success marks both sides, so the pair is passed over when it comes up again from the
            // other node.
            if (!b || ia < 0 || ca.confirmed[size_t(ia)] == 1)
                continue;
            ConnectionInfo& cb = *b->connection;
            const int ib = cb.neighbourIndex(a->key);
            if (ib < 0)
                continue;
            // Copies, because the lists themselves are cleared below when the pair is rejected.
            // The empty lists then make the visit from the other side fail at once, too.
            const std::vector<int> la = ca.contactMeshes[size_t(ia)];
            const std::vector<int> lb = cb.contactMeshes[size_t(ib)];
            auto processor = std::make_shared<ContactInfoProcesser>(a, b, scene, kContactTolerance);
            if (processor->run(la, lb, *ca.contacts[size_t(ia)], *cb.contacts[size_t(ib)])) {
                ca.confirmed[size_t(ia)] = 1;
                cb.confirmed[size_t(ib)] = 1;
            } else {
                ca.contactMeshes[size_t(ia)].clear();
                cb.contactMeshes[size_t(ib)].clear();
            }
        }
    }
    releaseOrder.clear();
    // The order relies on the contact status of the whole level, so it is built after the loop
    // over all pairs and before the children are handled.
    buildReleaseOrder(releaseOrder);
    for (const auto& n : nodes)
        if (n->children)
            n->children->confirmContacts(topology, resources, unused, tolerance);
}

// ---- release order and translations ----

std::vector<int> ExplosionGraph::contactNeighbours(int key) const
{
    std::vector<int> out;
    auto node = levelNode(key);
    if (!node)
        return out;
    const ConnectionInfo& c = *node->connection;
    size_t i = 0;
    for (int k : c.neighbours) {
        // The index runs along with the sorted keys and must advance for rejected neighbours too,
        // or the contacts would slip onto the wrong key. The result is in ascending key order.
        if (i < c.contacts.size() && c.contacts[i] && c.contacts[i]->status == 0)
            out.push_back(k);
        ++i;
    }
    return out;
}

void ExplosionGraph::attachNeighbours(const ExplosionNode& node, int fromKey, std::vector<int>& order,
                                      std::set<int>& placed)
{
    for (int k2 : contactNeighbours(node.key)) {
        // A part that is already placed keeps its support, so each has at most one. fromKey is
        // left out because it is the part this node was reached from.
        if (k2 == fromKey || placed.count(k2))
            continue;
        if (auto n2 = levelNode(k2))
            n2->connection->support = node.key;
        order.push_back(k2);
        placed.insert(k2);
    }
}

void ExplosionGraph::buildReleaseOrder(std::vector<int>& order)
{
    // Supports are about to change, so the table of resting parts must be rebuilt on its next use.
    m_restingBuilt = false;
    std::set<int> placed(order.begin(), order.end());
    // With parts 1, 2 and 3 in a row, part 1 places its neighbour 2 with support 1, then 2 places
    // 3 with support 2, and 1 itself goes last without a support. The order is 2, 3, 1, and part 1
    // is the one that stays put.
    for (const auto& p : nodes) {
        const std::vector<int> list = contactNeighbours(p->key);
        for (int k : list)
            if (!placed.count(k)) {
                if (auto n = levelNode(k))
                    n->connection->support = p->key;
                order.push_back(k);
                placed.insert(k);
            }
        for (int k : list)
            if (auto n = levelNode(k))
                attachNeighbours(*n, p->key, order, placed);
        if (!placed.count(p->key)) {
            order.push_back(p->key);
            placed.insert(p->key);
        }
    }
}

bool ExplosionGraph::writeMove(const ExplosionNode& node, const Vec3& direction, float distance,
                               const SceneAccess& scene)
{
    // Returning false means that nothing was written because the node has no transform row;
    // callers then move its children instead.
    if (!scene.topology || !scene.resources)
        return false;
    const auto& nodeTransform = scene.topology->nodeTransform;
    const int tk = node.key >= 0 && node.key < nodeTransform.size() ? nodeTransform.getValue(node.key) : -1;
    auto& transforms = scene.resources->transforms;
    if (tk < 0 || tk >= transforms.size())
        return false;
    const bvxsg::Transform& current = transforms.getValue(tk);
    const bvxmath::Tuple<float, 16> m = current.isSet ? current.matrix : MU::createIdentity();
    // The translation is twice the distance, so a caller that already has the full vector passes
    // 0.5.
    const bvxmath::Tuple<float, 16> t = MU::createTranslation(TU::scale(direction, 2.0f * distance));
    const bvxmath::Tuple<float, 16> e = MU::createTranslation(Vec3(m[12], m[13], m[14]));
    // The move is given in world space, but the row holds the node's placement in its parent.
    // Wrapping t between g and its inverse converts it; the origin shift e cancels out, as
    // translations can be swapped.
    const bvxmath::Tuple<float, 16> g = MU::multiply(bvxasm::inverseOf(node.worldMatrix), e);
    bvxsg::Transform moved;
    // Builds on the current row instead of the collected one, so a move written for an ancestor's
    // sake and the part's own move add up.
    moved.matrix = MU::multiply(MU::multiply(m, g), MU::multiply(t, bvxasm::inverseOf(g)));
    moved.isSet = true;
    transforms.setValue(tk, moved);
    return true;
}

void ExplosionGraph::moveAll(const Vec3& direction, float distance, const SceneAccess& scene)
{
    for (const auto& c : nodes)
        if (!writeMove(*c, direction, distance, scene) && c->children)
            c->children->moveAll(direction, distance, scene);
}

void ExplosionGraph::moveNode(ExplosionNode& node, const Vec3& direction, float distance, const SceneAccess& scene)
{
    if (!writeMove(node, direction, distance, scene) && node.children)
        node.children->moveAll(direction, distance, scene);
    // Whatever rests on this part follows by the same amount, and in turn what rests on that.
    for (ExplosionNode* p : restingOn(node.key))
        if (p != &node)
            moveNode(*p, direction, distance, scene);
}

const std::vector<ExplosionNode*>& ExplosionGraph::restingOn(int key)
{
    // Built on demand and kept until the release order changes. The raw pointers are owned by
    // nodes, and the returned reference points into the table, so neither outlives them.
    if (!m_restingBuilt) {
        m_resting.clear();
        for (const auto& n : nodes)
            if (n->connection->support != -1)
                m_resting[n->connection->support].push_back(n.get());
        m_restingBuilt = true;
    }
    static const std::vector<ExplosionNode*> none;
    auto it = m_resting.find(key);
    return it == m_resting.end() ? none : it->second;
}

void ExplosionGraph::applyTranslations(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                                       const std::shared_ptr<bvxsg::SCSceneRes>& resources, float offset,
                                       float tolerance)
{
    const SceneAccess scene{topology, resources};
    // Each released part's own move, along its contact with its support.
    std::unordered_map<int, Vec3> own;
    for (int k : releaseOrder) {
        auto node = levelNode(k);
        // A part without a support is the fixed end of its chain and gets no move of its own.
        if (!node || node->connection->support == -1)
            continue;
        const ConnectionInfo& c = *node->connection;
        const int idx = c.neighbourIndex(c.support);
        if (idx < 0 || !c.contacts[size_t(idx)] || c.contacts[size_t(idx)]->status != 0)
            continue;
        const Vec3 d = c.contacts[size_t(idx)]->direction;
        const float w = widthAlong(d, node->box.centre, node->box.corners());
        Vec3& sum = own[k];
        // The distance grows with the part's width along the direction, so larger parts clear
        // their support as well: a width of 3 and an offset of 5 give 2 * (3 + 5) = 16.
        sum = TU::add(sum, TU::scale(d, 2.0f * (w + offset)));
    }
    // A part moves by its own move and by those of every part below it in its support chain:
    // summed here and written once per part (moving the parts one support after the other
    // would cost a write per part and level of the chain).
    std::unordered_map<int, Vec3> total;
    for (const auto& n : nodes) {
        std::vector<ExplosionNode*> chain;
        std::unordered_set<int> seen;
        ExplosionNode* at = n.get();
        // Climbs from the part towards its support until the chain ends or meets a part whose
        // total is known. The seen set ends the climb if supports should ever form a loop.
        while (at && !total.count(at->key) && seen.insert(at->key).second) {
            chain.push_back(at);
            const int s = at->connection->support;
            at = s == -1 ? nullptr : levelNode(s).get();
        }
        Vec3 below = at && total.count(at->key) ? total[at->key] : Vec3();
        // Goes back from the support end, adding each part's own move. If 2 rests on 1 and moves
        // by (4, 0, 0), and 3 rests on 2 and moves by (0, 6, 0), the totals are zero for 1, (4, 0,
        // 0) for 2 and (4, 6, 0) for 3.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto o = own.find((*it)->key);
            if (o != own.end())
                below = TU::add(below, o->second);
            total[(*it)->key] = below;
        }
    }
    for (const auto& n : nodes) {
        const Vec3& t = total[n->key];
        // Parts that stay where they are keep their row untouched, including one that is not set.
        if (t[0] == 0.0f && t[1] == 0.0f && t[2] == 0.0f)
            continue;
        if (!writeMove(*n, t, 0.5f, scene) && n->children)
            n->children->moveAll(t, 0.5f, scene);
    }
    for (const auto& q : nodes) {
        // The offset of the next level is half the sphere radius of the node that holds it, so
        // small subassemblies open less than large ones. Without a valid box it is 0, and the
        // parts move by their width alone.
        float x = 0;
        if (q->box.box.valid) {
            Vec3 centre;
            float radius = 0;
            bvxsgutils::BBoxUtils::getSphere(q->box.box, centre, radius);
            x = 0.5f * radius;
        }
        if (q->children)
            q->children->applyTranslations(topology, resources, x, tolerance);
    }
}

} // namespace bvxex
