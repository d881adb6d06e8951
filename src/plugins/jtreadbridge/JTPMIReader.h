// The PMI of JT nodes in the PMI table: model views, view sets, sections, reference geometry
// and visual PMI (stroked texts and lines), and the links of PMI to PMI, faces and edges.
#pragma once

#include "JTNodeIds.h"
#include "GeometryPopulator.h"
#include "JTModel.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace bvxsg {
class BBox;
}
namespace bvxjt {
class JtkHierarchy;
class JtkPMIEntity;
class JtkPMIGenericEntity;
}

namespace bvxjtread {

class VertexBufferSet;

class JTPMIReader {
public:
    JTPMIReader(const JTSchemas& schemas, const bvxmath::Tuple<float, 16>& unitMatrix,
                const JTNodeIds& idToKey);
    ~JTPMIReader();

    void readPMI(bvxjt::JtkHierarchy& node, int nodeKey, VertexBufferSet& buffers);
    void readAssociations(bvxjt::JtkHierarchy& node, int nodeKey, const GeometryPopulator::FaceMap& faces,
                          const GeometryPopulator::FaceMap& edges);

    // (node key, association type, JT PMI id), compared as a tuple.
    using KeyTriple = std::tuple<int, int, int>;
    // Association type and record kind of a kit PMI type; false for types that are not read.
    static bool typeInfo(int kitType, int& associationType, int& pmiType);

private:
    int addTessPMI(const bvxjt::JtkPMIEntity& entity, int pmiType, int nodeKey, const KeyTriple& key,
                   const bvxsg::BBox& box);
    int linePrimitive(int pmi, const std::vector<bvxmath::Tuple<float, 3>>& points, int material,
                      VertexBufferSet& buffers);
    void readView(const bvxjt::JtkPMIEntity& entity, int nodeKey);
    void readViewSet(const bvxjt::JtkPMIEntity& entity, int nodeKey);
    void readSection(const bvxjt::JtkPMIEntity& entity, int nodeKey, const KeyTriple& key);
    void readAxis(const bvxjt::JtkPMIEntity& entity, int nodeKey, const KeyTriple& key, VertexBufferSet& buffers);
    void readPlane(const bvxjt::JtkPMIEntity& entity, int nodeKey, const KeyTriple& key, VertexBufferSet& buffers);
    void readFrame(const bvxjt::JtkPMIEntity& entity, int nodeKey, const KeyTriple& key, VertexBufferSet& buffers);
    void readVisual(const bvxjt::JtkPMIEntity& entity, int pmiType, int nodeKey, const KeyTriple& key,
                    VertexBufferSet& buffers);
    int readAttributes(const bvxjt::JtkPMIGenericEntity& entity, int pmi);
    // The face of a face end not in the geometry's map, of a part read without faces (a file
    // before JT 9, as this program writes them): the identifier is the position of the mesh
    // among the meshes of the part node of JT id partId, and the mesh becomes a face of the
    // node. -1 when there is none.
    int faceOfEnd(int nodeKey, int partId, int identifier);
    bvxmath::Tuple<float, 3> toModel(const double* p) const;

    JTSchemas m_s;
    bvxmath::Tuple<float, 16> m_unit;
    const JTNodeIds& m_idToKey;
    int m_axisMaterials[3] = {0, 0, 0};
    std::multimap<int, int> m_viewSetOfView;
    std::multimap<KeyTriple, int> m_pmiKeys;
    std::multimap<KeyTriple, int> m_sectionKeys;
    std::map<int, int> m_meshFaces; // mesh primitive -> the face made for it
    std::set<int> m_facedNodes;     // nodes given faces that way
};

} // namespace bvxjtread
