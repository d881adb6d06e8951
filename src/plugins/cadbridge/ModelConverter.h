// The working object of one import: loads the model file through the kit, walks its product
// occurrences into scene nodes, converts the representation items of each part definition
// once, and finishes the construction geometry recorded on the way.
#pragma once
#include "AttributeManager.h"
#include "BrepReader.h"
#include "ComputePropTask.h"
#include "Geometry.h"
#include "GraphicsTables.h"
#include "KitTables.h"
#include "MarkupPopulator.h"
#include "PartGeometry.h"
#include "SectionManager.h"

#include "bvxcad/kit.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IStatusManager;
class Preferences;
}
namespace bvxsg {
class SCAttributes;
class SCInfo;
class SCPmi;
class SCSceneRes;
class SCSceneTopo;
}

namespace bvxcadbridge {

// True for a single-part file of the ".sldprt" kind (any case): its occurrences with sons are
// the bodies of one part, not an assembly.
bool isSldprtFile(const std::filesystem::path& path);

class BufferSet;
class MeshBuffer;

struct ConverterSchemas {
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCInfo> info;
    std::shared_ptr<bvxsg::SCAttributes> attributes;
};

// The occurrences below the roots, every level counted (the roots too).
std::size_t countOccurrences(const std::vector<const bvxcad::Occurrence*>& roots);

class ModelConverter {
public:
    // Results of loadModel.
    enum { OK = 0, CANCELLED = 1, FAILED = -1 };

    // importFolder: this import's own folder for texture pictures and extracted 3D streams.
    ModelConverter(bvxcad::Kit& kit, std::filesystem::path path, ConverterSchemas schemas, int loadMode,
                   std::filesystem::path importFolder);
    ~ModelConverter();
    ModelConverter(const ModelConverter&) = delete;
    ModelConverter& operator=(const ModelConverter&) = delete;

    // Loads the file and converts it under parent (-1: a new document). newNode: each root
    // occurrence gets a node of its own under parent (else the first takes over parent).
    // loading is cleared once the walk reports its own progress (it stops a progress ticker).
    int loadModel(int parent, const std::string& fontFolder, bool newNode,
                  const std::shared_ptr<bvx::Preferences>& preferences, bvx::IStatusManager* status,
                  std::atomic<bool>* loading = nullptr);

    // Converts the result of a model comparison (its `comparison` set) under parent (-1: a new
    // document): a root node and one node per group. 0, or FAILED when the conversion failed.
    int convertComparison(const std::shared_ptr<const bvxcad::ModelFile>& result, int parent);

    // Why the last load failed or was partial, for the status bar (empty when it went well).
    const std::wstring& message() const { return m_message; }

    // Inputs of the physical-properties computation: B-rep bodies and units per node, and the
    // models that keep the bodies alive.
    const std::map<int, std::vector<PropertyBody>>& nodeBodies() const { return m_nodeBodies; }
    const std::map<int, PropertyUnits>& nodeUnits() const { return m_nodeUnits; }
    const std::vector<std::shared_ptr<const bvxcad::ModelFile>>& modelFiles() const { return m_modelFiles; }
    void clearPropertyMaps()
    {
        m_nodeBodies.clear();
        m_nodeUnits.clear();
    }

private:
    // ---- loading and the walk (ModelConverter.cpp) ----
    bvxcad::Result readFile(const bvxcad::LoadOptions& options, bvxcad::Progress* progress,
                            std::shared_ptr<const bvxcad::ModelFile>& model);
    void traverse(int parent, bool newNode, bvx::IStatusManager* status);
    void finishDeferred();

    // ---- occurrences (OccurrenceConverter.cpp) ----
    int convertOccurrence(const bvxcad::Cascade& parentCascade, const bvxcad::Occurrence& occurrence, int parent,
                          PartGeometry& record, bool newNode, bvx::IStatusManager* status, int& visited, int total);
    int addNode(int parent, const bvxcad::Entity& entity, bool visible);
    void reuseNode(int node, const bvxcad::Entity& entity, bool visible);
    int addBox(int node);
    void setNodeBox(int node, const bvxsg::BBox& box);
    void setNodeTransform(const bvxcad::Transform* location, int node);
    void setCurrentMaterial(const bvxcad::Cascade& cascade);
    bool countSolidBodies(const bvxcad::PartDefinition& part, const bvxcad::Cascade& cascade) const;
    void appendLists(int node, const PartGeometry& record);
    // The number of a node's children, and its children from that position on.
    std::size_t childCount(int node) const;
    std::vector<int> childrenFrom(int node, std::size_t from) const;

    void convertAnnotationsAndViews(const bvxcad::Occurrence& occurrence, const bvxcad::PartDefinition* part, int node,
                                    int firstInstance);

    // ---- saved views and annotations (ViewConverter.cpp) ----
    void convertView(int node, const bvxcad::ModelView& view);
    int addViewRecord(const bvxcad::ModelView& view, int node, const P3& eye, const P3& target, const P3& up,
                      bool hasCamera);
    void linkAnnotations(int node, const std::vector<const bvxcad::Annotation*>& annotations,
                         IMarkupPopulator& populator);
    MarkupInputs markupInputs() const;

    // ---- comparison results (ComparisonConverter.cpp) ----
    int convertComparisonRoot(int parent, const bvxcad::RepItem& set);
    int convertComparisonGroups(int root, const bvxcad::RepItem& groups, const bvxcad::Cascade& cascade);

    // ---- representation items and tessellations (ItemConverter.cpp) ----
    void convertPartItems(const bvxcad::PartDefinition& part, const bvxcad::Cascade& cascade, int node,
                          PartGeometry& record, bool reuse, bvx::IStatusManager* status);
    void dispatch(const bvxcad::RepItem& item, const bvxcad::Cascade& cascade, int node, PartGeometry& record,
                  BufferSet& buffers, bool reuse, bvx::IStatusManager* status);
    void convertItem(int node, const bvxcad::RepItem& item, const bvxcad::Cascade& cascade, PartGeometry& record,
                     BufferSet& buffers, bool reuse, bool bodyNode, bvx::IStatusManager* status);
    void convertBrep(int node, const bvxcad::RepItem& item, const bvxcad::Cascade& cascade, PartGeometry& record,
                     BufferSet& buffers, bool reuse, bvx::IStatusManager* status);
    void convertPointSet(int node, const bvxcad::RepItem& item, PartGeometry& record, BufferSet& buffers);
    void convertTess3D(int node, const bvxcad::Tess3D& tess, PartGeometry& record, BufferSet& buffers, bool reuse,
                       bvx::IStatusManager* status, const Matrix& transform);
    void convertTess3DWire(int node, const bvxcad::TessWire& wire, PartGeometry& record, BufferSet& buffers,
                           const Matrix& transform);
    void registerBody(int node, const bvxcad::RepItem* body);
    void registerPartBodies(int node, const std::vector<int>& bodyNodes);
    void classifyEdges(int firstEdge);

    // ---- construction planes and coordinate systems (PlaneConverter.cpp) ----
    int addConstructionPmi(int node, int type, const bvxcad::RepItem& item);
    void convertCoordinateSystem(int node, const bvxcad::RepItem& item, MeshBuffer& buffer, const bvxsg::BBox& modelBox);
    void convertPlane(int node, const bvxcad::RepItem& item, MeshBuffer& buffer, const bvxsg::BBox& modelBox);

    bvxcad::Kit& m_kit;
    std::filesystem::path m_path;
    ConverterSchemas m_s;
    GraphicsTables m_tables;
    std::filesystem::path m_folder;
    std::shared_ptr<const bvxcad::ModelFile> m_model;   // the model being walked
    std::wstring m_message;

    double m_scale = 1.0;
    int m_quality = 2;
    int m_currentMaterial = -1;
    int m_currentLayer = 0;
    bool m_inheritLayer = false;
    std::map<const bvxcad::PartDefinition*, PartGeometry> m_partCache;
    std::map<const bvxcad::PartDefinition*, int> m_firstInstance;
    // The body nodes (one per solid, multibody mode) the first instance of a part got, in order.
    std::map<const bvxcad::PartDefinition*, std::vector<int>> m_firstBodies;
    std::map<int, std::vector<PropertyBody>> m_nodeBodies;
    std::map<int, PropertyUnits> m_nodeUnits;
    std::shared_ptr<AttributeManager> m_attributes;
    SectionManager m_sections;
    MarkupState m_markups;
    std::vector<std::shared_ptr<const bvxcad::ModelFile>> m_modelFiles;
    TopologyKeys m_topoKeys;

    int m_axisMaterials[3] = {-1, -1, -1};
    int m_translucentMaterial = -1;
    int m_lineMaterial = -1;
    std::vector<std::pair<const bvxcad::RepItem*, int>> m_deferredAxes;
    std::vector<std::pair<const bvxcad::RepItem*, int>> m_deferredPlanes;

    int m_loadMode;
    bool m_meshFlag = false;
    bool m_infoTypeFlag = false;
    bool m_planesAndAxes = true;
    bool m_useDefaultColour = false;
    bool m_multibody = true;
    bool m_importHidden = true;
    bool m_itemVisible = true;
    bool m_exactEdges = false;
    bool m_recognise = false;      // ask the kit for planes on free-form faces
    bool m_badData = false;        // some tessellation did not fit its arrays and was left out
    std::size_t m_bodyIndex = 0;   // solid bodies met in the part being walked
    std::atomic<bool>* m_loading = nullptr;
};

} // namespace bvxcadbridge
