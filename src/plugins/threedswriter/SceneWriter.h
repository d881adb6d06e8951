// The content of a 3DS file written from a document: the editor section (material entries and
// one named object per node place, split or merged to fit the format's 16-bit counts) and the
// keyframer section (one node tag per place, rebuilding the hierarchy).
#pragma once

#include "Names.h"
#include "plugins/meshformats/MeshSource.h"
#include "plugins/meshformats/SceneAccess.h"
#include "plugins/meshformats/TextureCopy.h"

#include "data/BBox.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace bvx {
class IStatusManager;
}
namespace bvxsgutils {
class BDBinaryFile;
}

namespace bvx3ds {

// One converted primitive: indexed triangles in world coordinates and the document's unit.
struct MeshRecord
{
    std::vector<bvxmesh::Point3> positions;
    std::vector<int> indices;                  // three per triangle
    std::vector<bvxmesh::Point2> texCoords;    // one per position, or none
    std::wstring material;                     // empty: no material
};

// Material name -> face ranges [first, end) of an object's face list.
typedef std::map<std::wstring, std::vector<std::pair<int, int>>> FaceGroups;

class SceneWriter
{
public:
    // Texture images are copied through textures (beside the target).
    SceneWriter(const bvxmesh::SceneTables& tables, bvxsgutils::BDBinaryFile& file, bvxmesh::TextureCopier& textures,
                std::wstring replacementName, bvx::IStatusManager* status);

    // Writes the main chunk with both sections; returns its length.
    std::uint32_t write();
    // Triangles left out for a corner that is not a finite number.
    std::size_t leftOut() const { return m_leftOut; }

    // Splits a record into pieces of at most 65535 indices, each with only the vertices it uses.
    static std::vector<MeshRecord> split(const MeshRecord& record);
    // Joins records into one, with the face ranges of each material name.
    static MeshRecord merge(const std::vector<MeshRecord>& records, FaceGroups& groups);

private:
    bool cancelled();
    std::uint32_t writeEditor();
    std::uint32_t writeKeyframer();
    // Collection of one place: its records (withGeometry), writing the material entries they
    // need the first time.
    std::vector<MeshRecord> collect(const bvxmesh::NodePlace& place, bool withGeometry);
    // The record of one mesh; false when nothing of it can be drawn. leftOut counts the
    // triangles left out for a corner that is not finite. Reads the tables only, so that the
    // meshes of a place are made on several threads.
    bool addPrimitive(int mesh, const bvxmesh::Placement& placement, MeshRecord& out, std::size_t& leftOut) const;
    // The document's mesh of that key (not valid when there is none).
    bvxmesh::MeshVertices meshOf(int mesh) const;
    std::wstring materialFor(int material, int texture);
    void writeMaterial(const std::wstring& name, int material, int texture);
    void writeObject(const std::wstring& name, const MeshRecord& record, const FaceGroups& groups);
    std::uint32_t writeTag(std::uint16_t id, const std::wstring& name, std::uint16_t parent, bool group,
                           const bvxsg::BBox& box);
    bvxsg::BBox storedBox(int node) const;

    const bvxmesh::SceneTables& m_tables;
    bvxsgutils::BDBinaryFile& m_file;
    bvx::IStatusManager* m_status;
    NameRegistry m_names;
    bvxmesh::TextureCopier& m_textures;
    std::vector<bvxmesh::NodePlace> m_places;
    std::vector<std::wstring> m_placeNames;            // 3DS name of each place
    std::map<int, std::vector<std::wstring>> m_pieces;  // place -> objects it was split into
    std::set<std::wstring> m_materials;                 // names of the entries written
    std::set<std::wstring> m_badMaterials;              // names whose material key names nothing
    std::size_t m_leftOut = 0;
};

} // namespace bvx3ds
