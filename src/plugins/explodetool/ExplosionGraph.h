// The explosion graph: one level per assembly level, one node per kept scene node, with the
// oriented box of the part, one box per mesh and the contact records towards the neighbours
// of the same level. Built once per document by the part collector, then run through the box
// stage, the contact candidates, the face coverage and the contact confirmation; afterwards
// it only writes explode translations into the scene's transforms.
#pragma once

#include "PartBox.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace bvxsg {
class SCSceneRes;
class SCSceneTopo;
class Schema;
}

namespace bvxex {

class IGraph
{
public:
    virtual ~IGraph();
};

struct ContactFormationInfo
{
    ContactFormationInfo();
    unsigned char flag = 0;
    Vec3 point;
    std::map<int, int> faceCoverage;   // face 0..5 -> 0 free, 1 partly, 2 fully covered
};

struct ContactInfo
{
    Vec3 direction;   // unit direction in which this part leaves the neighbour
    Vec3 point;
    int status = 4;   // 0 once a contact was found
    int code = 5;
};

struct ConnectionInfo
{
    std::vector<int> meshes;
    std::vector<PartBox> meshBoxes;
    std::vector<std::shared_ptr<ContactFormationInfo>> meshFormations;
    // Per neighbour index (ascending neighbour keys).
    std::vector<std::vector<int>> contactMeshes;
    std::set<int> neighbours;
    std::vector<int> confirmed;
    std::vector<std::shared_ptr<ContactInfo>> contacts;
    int support = -1;

    int neighbourIndex(int key) const;
    void addNeighbour(int key, const std::vector<int>& indices);
};

class ExplosionGraph;

class ExplosionNode
{
public:
    ExplosionNode(int key, const bvxmath::Tuple<float, 16>& worldMatrix);

    void addChild(const std::shared_ptr<ExplosionNode>& node);
    // Box stage, bottom-up; answers whether the node takes part (it or a node below it has
    // meshes). A node that does not has no box, no mesh box and never becomes a neighbour.
    bool computeBox();
    bool overlaps(const ExplosionNode& other, std::vector<int>& own, std::vector<int>& others) const;

    int key;
    bvxmath::Tuple<float, 16> worldMatrix;
    std::shared_ptr<ExplosionGraph> children;
    PartBox box;
    std::shared_ptr<ConnectionInfo> connection;
    bool takesPart = true;
};

struct SceneAccess
{
    std::shared_ptr<bvxsg::SCSceneTopo> topology;
    std::shared_ptr<bvxsg::SCSceneRes> resources;
};

class ExplosionGraph : public IGraph
{
public:
    void addNode(const std::shared_ptr<ExplosionNode>& node, int parentKey);
    // This level first, then the child levels in node order.
    std::shared_ptr<ExplosionNode> findNode(int key) const;
    // This level only.
    std::shared_ptr<ExplosionNode> levelNode(int key) const;

    void computeBoxes();
    float halfRootRadius() const;

    // Candidate pairs through a sweep over the boxes' world ranges (pairs it leaves out are
    // apart by the separation test); allPairs compares every pair of a level instead.
    void findContactCandidates(const float* tolerance, bool allPairs = false);
    void markCoveredFaces(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                          const std::shared_ptr<bvxsg::SCSceneRes>& resources,
                          const std::shared_ptr<bvxsg::Schema>& unused, float tolerance);
    void confirmContacts(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                         const std::shared_ptr<bvxsg::SCSceneRes>& resources,
                         const std::shared_ptr<bvxsg::Schema>& unused, float tolerance);

    void buildReleaseOrder(std::vector<int>& order);
    std::vector<int> contactNeighbours(int key) const;
    void applyTranslations(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                           const std::shared_ptr<bvxsg::SCSceneRes>& resources, float offset, float tolerance);
    void moveNode(ExplosionNode& node, const Vec3& direction, float distance, const SceneAccess& scene);
    // Moves every node of this level once (the hierarchy carries what lies below a moved node).
    void moveAll(const Vec3& direction, float distance, const SceneAccess& scene);

    std::vector<std::shared_ptr<ExplosionNode>> nodes;
    std::vector<int> releaseOrder;

private:
    void attachNeighbours(const ExplosionNode& node, int fromKey, std::vector<int>& order, std::set<int>& placed);
    // Writes the move of one node into its transform; false when it has none to write.
    bool writeMove(const ExplosionNode& node, const Vec3& direction, float distance, const SceneAccess& scene);

    // The nodes of this level resting on a key, in node order (made once the supports are set).
    const std::vector<ExplosionNode*>& restingOn(int key);

    std::unordered_map<int, std::shared_ptr<ExplosionNode>> m_index;   // first node of each key
    std::unordered_map<int, std::vector<ExplosionNode*>> m_resting;
    bool m_restingBuilt = false;
};

// Face coverage of mesh box target by its sibling other, written into formation.
void markFaceCoverage(const PartBox& target, const PartBox& other, float tolerance, ContactFormationInfo& formation);

struct ContactClassification
{
    int codeA = 5;
    int codeB = 5;
    Vec3 directionA;
    Vec3 directionB;
    bvxsg::BBox box;
};

// Code 4 from the first face of a (from face 5 down) lying on a face of b over more than a
// corner; otherwise the codes of the edges of each box piercing the faces of the other.
ContactClassification classifyPair(const PartBox& a, const PartBox& b, float tolerance);
// The same without the early answer for lying faces: every edge is tested first.
ContactClassification classifyByPiercings(const PartBox& a, const PartBox& b, float tolerance);
// Edge flags: per edge id of the box whose face is given, one bit per face of the other box
// the edge was already tested against (all bits once the edge lies in a coplanar face).
typedef std::array<unsigned char, 12> EdgeFlags;
void collectPiercings(const Points& face, int faceIndex, const Vec3& normal, const PartBox& other, float tolerance,
                      bool& coplanar, std::map<int, Points>& pointsOnOther, EdgeFlags& edgeFlags);
void meshPairContact(const PartBox& a, const ContactFormationInfo& fa, const PartBox& b,
                     const ContactFormationInfo& fb, float tolerance, ContactInfo& ea, ContactInfo& eb);
bool faceContact(const PartBox& y, const ContactFormationInfo& fy, const PartBox& x, int face, const Vec3& normal,
                 float tolerance, ContactInfo& ey, ContactInfo& ex);

class ContactInfoProcesser
{
public:
    ContactInfoProcesser(std::shared_ptr<ExplosionNode> a, std::shared_ptr<ExplosionNode> b, SceneAccess scene,
                         float tolerance);
    virtual ~ContactInfoProcesser();
    bool run(const std::vector<int>& la, const std::vector<int>& lb, ContactInfo& ca, ContactInfo& cb);

private:
    std::shared_ptr<ExplosionNode> m_a;
    std::shared_ptr<ExplosionNode> m_b;
    SceneAccess m_scene;
    float m_tolerance;
};

} // namespace bvxex
