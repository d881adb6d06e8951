/*
 * Turns one walk of the node tree into the explosion graph, with boxes that follow each part's own
 * axes instead of the world's. The walker calls pre() on entering a node and post() on leaving it,
 * and m_path mirrors that nesting, so its last entry is the parent of the node being entered. Mesh
 * bounds are transformed twice, by the world matrix and by the node's own placement, and
 * orientBox() turns the second kind into centre and half axes in world space.
 */
#include "ExplodeTraverser.h"

#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "math/MatrixUtils.h"
#include "math/TupleUtils.h"

#include <cmath>

namespace bvxex {

namespace {

typedef bvxmath::TupleUtils<float, 3> TU;
typedef bvxmath::MatrixUtils MU;
typedef bvxmath::Tuple<float, 16> Matrix;

// Matrices are stored column by column: elements 0 to 2, 4 to 6 and 8 to 10 are the axes, and 12
// to 14 the origin.
Vec3 column(const Matrix& m, int c) { return Vec3(m[c * 4], m[c * 4 + 1], m[c * 4 + 2]); }

} // namespace

void orientBox(const Matrix& p, const Vec3& a, const Vec3& b, const Vec3& c, PartBox& rec)
{
    const Vec3 axes[3] = {a, b, c};
    const Vec3 e = TU::subtract(rec.localBox.max, rec.localBox.min);
    Vec3 half[3];
    // The extents e run along the parent's x, y and z, while the half axes follow the node's axes,
    // so each axis takes the extent of the parent column it is most parallel to. With an identity
    // parent and a node turned 90 degrees about z, its first axis is (0, 1, 0): column 0 scores 1,
    // column 1 scores 0, and the y extent is taken. The absolute value lets an opposite direction
    // match as well.
    for (int k = 0; k < 3; ++k) {
        Vec3 dir = MU::transformVector(p, axes[k]);
        TU::normalize(dir);
        int best = 0;
        float bestValue = 0;
        for (int col = 0; col < 3; ++col) {
            const float v = std::fabs(1.0f - std::fabs(TU::dot(dir, column(p, col))));
            if (col == 0 || v < bestValue) {
                best = col;
                bestValue = v;
            }
        }
        // The unit axis: a scaled placement is already in the local box.
        Vec3 along = axes[k];
        TU::normalize(along);
        half[k] = MU::transformVector(p, TU::scale(along, e[(unsigned char)best] * 0.5f));
    }
    rec.halfAxisU = half[0];
    rec.halfAxisV = half[1];
    rec.halfAxisW = half[2];
    rec.centre = MU::transformPoint(p, TU::scale(TU::add(rec.localBox.min, rec.localBox.max), 0.5f));
    rec.valid = true;
}

ExplodeTraverser::ExplodeTraverser(std::shared_ptr<bvxsg::SCSceneTopo> topology,
                                   std::shared_ptr<bvxsg::SCSceneRes> resources)
    : sceneRes(std::move(resources)), topology(std::move(topology))
{
}

void ExplodeTraverser::post(const int&, const Matrix&)
{
    // Undoes the push made by pre(), so the next sibling finds their common parent on top again.
    if (!m_path.empty())
        m_path.pop_back();
}

void ExplodeTraverser::pre(const int& key, const Matrix& m)
{
    if (!graph)
        graph = std::make_shared<ExplosionGraph>();
    auto node = std::make_shared<ExplosionNode>(key, m);
    const bool hasParent = !m_path.empty();
    const Matrix p = hasParent ? m_path.back().world : MU::createIdentity();
    // The node's own placement in its parent's coordinates (the identity when it has none).
    Matrix l = MU::createIdentity();
    // A node with no transform row, an index out of range or a row that is not set keeps the
    // identity placement.
    if (topology && sceneRes && key >= 0 && key < topology->nodeTransform.size()) {
        const int t = topology->nodeTransform.getValue(key);
        if (t >= 0 && t < sceneRes->transforms.size() && sceneRes->transforms.getValue(t).isSet)
            l = sceneRes->transforms.getValue(t).matrix;
    }
    const Vec3 a = column(l, 0), b = column(l, 1), c = column(l, 2);

    ConnectionInfo& info = *node->connection;
    bvxsg::BBox nb, nl;
    if (topology && sceneRes && key >= 0 && key < topology->nodeMeshes.size()) {
        const std::vector<int>& meshes = topology->nodeMeshes.getValue(key);
        for (int mesh : meshes) {
            // meshes, meshBoxes and meshFormations grow together, so one index means the same mesh
            // in all three; contact lists store that index.
            info.meshes.push_back(mesh);
            const bvxsg::BBox raw = bvxsgutils::BBoxUtils::getMeshBoundingBox(sceneRes, mesh);
            PartBox rec;
            // Boxes of all eight corners, so a rotation keeps the minimum below the maximum.
            rec.box = bvxsgutils::BBoxUtils::transform(m, raw);
            rec.localBox = bvxsgutils::BBoxUtils::transform(l, raw);
            orientBox(p, a, b, c, rec);
            info.meshBoxes.push_back(rec);
            info.meshFormations.push_back(std::make_shared<ContactFormationInfo>());
            // The first mesh sets both overall boxes and later ones widen them; starting from an
            // empty box instead could draw in a point that belongs to no mesh.
            if (info.meshes.size() == 1) {
                bvxsgutils::BBoxUtils::initWithPoints(nb, rec.box.min, rec.box.max);
                bvxsgutils::BBoxUtils::initWithPoints(nl, rec.localBox.min, rec.localBox.max);
                nb.valid = nl.valid = true;
            } else {
                bvxsgutils::BBoxUtils::updateWithPoint(nb, rec.box.min);
                bvxsgutils::BBoxUtils::updateWithPoint(nb, rec.box.max);
                bvxsgutils::BBoxUtils::updateWithPoint(nl, rec.localBox.min);
                bvxsgutils::BBoxUtils::updateWithPoint(nl, rec.localBox.max);
            }
        }
    }
    PartBox& box = node->box;
    if (!info.meshes.empty()) {
        box.box = nb;
        box.localBox = nl;
        orientBox(p, a, b, c, box);
    } else {
        // No geometry of its own: the world axes and the placement's origin, until the box
        // stage grows it from the nodes below.
        box.halfAxisU = column(m, 0);
        box.halfAxisV = column(m, 1);
        box.halfAxisW = column(m, 2);
        box.centre = Vec3(m[12], m[13], m[14]);
        box.valid = false;
        // One formation is stored although there is no mesh box yet. If nodes below have geometry,
        // computeBox() adds the overall box as mesh box 0, and this entry is its partner.
        info.meshFormations.push_back(std::make_shared<ContactFormationInfo>());
    }
    if (hasParent)
        m_path.back().node->addChild(node);
    else
        graph->addNode(node, -1);
    worldMatrices.push_back(m);
    // Pushed last, since until here the top of the path had to be the parent.
    m_path.push_back({node, m});
}

} // namespace bvxex
