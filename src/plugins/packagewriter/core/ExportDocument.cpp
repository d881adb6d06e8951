#include "plugins/packagewriter/core/ExportDocument.h"

#include "data/NULLDeleter.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "datatools/NodeUtils.h"
#include "datatools/Visitor.h"
#include "framework/IDocument.h"
#include "framework/SCFactory.h"
#include "framework/SchemaResizer.h"
#include "plugins/packagewriter/core/ColumnAccess.h"
#include "plugins/packagewriter/core/DocumentTables.h"
#include "plugins/packagewriter/core/MeshRegrouper.h"
#include "plugins/packagewriter/core/PolylineCollector.h"
#include "plugins/packagewriter/core/SkipLog.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/SCFactory.h"

namespace bvxpkg {

namespace {

// The record that a node's key column names, a default one when it names none.
template <typename T>
T recordOf(const bvxsg::Container<int, T>& records, const bvxsg::Container<int, int>& nodeColumn, int node)
{
    const int key = entryOr(nodeColumn, node, -1);
    return key >= 0 && key < records.size() ? records.getValue(key) : T();
}

} // namespace

// ---------------------------------------------------------------- node map

const std::vector<int>& ExportNodeMap::exportKeys(int sourceKey) const
{
    static const std::vector<int> none;
    return sourceKey >= 0 && sourceKey < static_cast<int>(sourceToExport.size())
        ? sourceToExport[static_cast<std::size_t>(sourceKey)]
        : none;
}

int ExportNodeMap::firstExportKey(int sourceKey) const
{
    const std::vector<int>& keys = exportKeys(sourceKey);
    return keys.empty() ? -1 : keys.front();
}

int ExportNodeMap::sourceKey(int exportKey) const
{
    return exportKey >= 0 && exportKey < static_cast<int>(exportToSource.size())
        ? exportToSource[static_cast<std::size_t>(exportKey)]
        : -1;
}

std::vector<int> ExportNodeMap::exportKeys(const std::vector<int>& sourceKeys) const
{
    std::vector<int> out;
    for (int s : sourceKeys) {
        const std::vector<int>& keys = exportKeys(s);
        out.insert(out.end(), keys.begin(), keys.end());
    }
    return out;
}

bool ExportNodeMap::coincides(int sourceNodeCount) const
{
    if (static_cast<int>(exportToSource.size()) != sourceNodeCount)
        return false;
    for (std::size_t i = 0; i < exportToSource.size(); ++i)
        if (exportToSource[i] != static_cast<int>(i))
            return false;
    return true;
}

// ---------------------------------------------------------------- walk

// Pre-order over the source tree: an exported node gets the next export key and is listed
// under its parent's; a node that is not exported is passed over with its whole subtree.
class ExportDocumentBuilder::Walk : public bvxsgutils::Visitor {
public:
    Walk(ExportDocumentBuilder& builder, const DocumentTables& source, bvxsg::SCSceneTopo& target,
         MeshRegrouper& meshes, PolylineCollector& lines) :
        m_builder(builder),
        m_source(source), m_target(target), m_meshes(meshes), m_lines(lines)
    { }

    bool pre(const int& key) override
    {
        if (m_skipped > 0) {
            ++m_skipped;
            return false;
        }
        if (!exported(key)) {
            m_skipped = 1;
            return false;
        }
        const int exportKey = m_builder.exportNode(key, m_meshes, m_lines);
        if (!m_open.empty())
            m_open.back().children.push_back(exportKey);
        m_open.push_back({exportKey, {}});
        return false;
    }

    bool post(const int&) override
    {
        if (m_skipped > 0) {
            --m_skipped;
            return false;
        }
        Open& node = m_open.back();
        m_target.nodeTree.insert(node.exportKey, node.children, std::vector<int>());
        m_open.pop_back();
        return false;
    }

private:
    struct Open {
        int exportKey;
        std::vector<int> children;
    };

    bool exported(int key) const
    {
        if (!keyInside(key, m_source.topo->nodes.size(), "node", "the node and its subtree"))
            return false;
        if (m_builder.m_options.exportHidden)
            return true;
        // A node beyond the visibility bits counts as shown: the bits grow with true.
        const std::vector<bool>& bits = m_source.rt->visibility.nodeVisible;
        return static_cast<std::size_t>(key) >= bits.size() || bits[static_cast<std::size_t>(key)];
    }

    ExportDocumentBuilder& m_builder;
    const DocumentTables& m_source;
    bvxsg::SCSceneTopo& m_target;
    MeshRegrouper& m_meshes;
    PolylineCollector& m_lines;
    std::vector<Open> m_open;
    int m_skipped = 0; // depth inside a subtree that is not exported
};

// ---------------------------------------------------------------- builder

ExportDocumentBuilder::ExportDocumentBuilder(std::shared_ptr<bvx::IDocument> source,
                                             const ExportOptions& options) :
    m_source(std::move(source)),
    m_export(std::make_shared<bvx::DocumentImpl>()), m_options(options)
{
    const std::shared_ptr<bvxsg::IFactory> factory =
        bvxglr::createFactory(bvx::createFactory(bvxgl::createFactory()));
    for (short id : {bvxsg::SID_SCENE, bvxsg::SID_SCENE_TOPO, bvxsg::SID_SCENE_RT, bvxsg::SID_PMI})
        m_export->setSchema(id, factory->create(id));
}

ExportDocumentBuilder::~ExportDocumentBuilder() = default;

void ExportDocumentBuilder::copyTables()
{
    const DocumentTables src = DocumentTables::of(*m_source);
    const DocumentTables out = DocumentTables::of(*m_export);
    // The resource columns of either form (a resource table's font-to-text lists stay behind).
    const auto resources = [&out](const auto& from) {
        out.scene->meshMaterials = from.meshMaterials;
        out.scene->polylineMaterials = from.polylineMaterials;
        out.scene->textures = from.textures;
        out.scene->fonts = from.fonts;
        out.scene->texts = from.texts;
        out.scene->textFont = from.textFont;
        out.scene->textMaterial = from.textMaterial;
    };
    if (src.scene) {
        resources(*src.scene);
        out.scene->fontTexts = src.scene->fontTexts;
    }
    if (src.res)
        resources(*src.res);
    if (src.topo) {
        out.topo->curves = src.topo->curves;
        out.topo->curveMaterial = src.topo->curveMaterial;
    }
    if (src.pmi && m_options.exportPmi) {
        const bvxsg::SCPmi& s = *src.pmi;
        bvxsg::SCPmi& d = *out.pmi;
        d.pmis = s.pmis;
        d.pmiInts1 = s.pmiInts1;
        d.pmiInts2 = s.pmiInts2;
        d.boxes = s.boxes;
        d.nodePmis = s.nodePmis;
        d.nodePmiLists = s.nodePmiLists;
        d.pmiBox = s.pmiBox;
        d.pmiNode = s.pmiNode;
        d.pmiTexts = s.pmiTexts;
        d.pmiFaces = s.pmiFaces;
        d.pmiEdges = s.pmiEdges;
        d.pmiLinks = s.pmiLinks;
        d.attributes = s.attributes;
        d.attributeLists = s.attributeLists;
        d.ints1 = s.ints1;
        d.map1 = s.map1;
        d.map2 = s.map2;
    }
    if (src.pmi && m_options.exportModelViews) {
        const bvxsg::SCPmi& s = *src.pmi;
        bvxsg::SCPmi& d = *out.pmi;
        d.views = s.views;
        d.viewSets = s.viewSets;
        d.sections = s.sections;
        d.nodeViews = s.nodeViews;
        d.viewSetViews = s.viewSetViews;
        d.viewPmis = s.viewPmis;
        d.viewNodes = s.viewNodes;
        d.viewNode = s.viewNode;
        d.viewLists2 = s.viewLists2;
        d.viewSetKey = s.viewSetKey;
        d.ints2 = s.ints2;
    }
}

int ExportDocumentBuilder::exportNode(int sourceKey, MeshRegrouper& meshes, PolylineCollector& lines)
{
    const DocumentTables src = DocumentTables::of(*m_source);
    const DocumentTables out = DocumentTables::of(*m_export);
    const bvxsg::SCSceneTopo& topo = *src.topo;

    if (src.scene) {
        out.scene->transforms.insert(recordOf(src.scene->transforms, topo.nodeTransform, sourceKey));
        out.scene->boxes.insert(recordOf(src.scene->boxes, topo.nodeBox, sourceKey));
    } else if (src.res) {
        out.scene->transforms.insert(recordOf(src.res->transforms, topo.nodeTransform, sourceKey));
        out.scene->boxes.insert(recordOf(src.res->boxes, topo.nodeBox, sourceKey));
    } else {
        out.scene->transforms.insert(bvxsg::Transform());
        out.scene->boxes.insert(bvxsg::BBox());
    }

    bvxsg::SCSceneTopo& t = *out.topo;
    const int key = t.nodes.insert(topo.nodes.getValue(sourceKey));
    t.nodeMaterial.insert(key, entryOr(topo.nodeMaterial, sourceKey, -1), -1);
    t.nodeTexture.insert(key, entryOr(topo.nodeTexture, sourceKey, -1), -1);
    t.nodeTransform.insert(key, t.nodeTransform.size(), -1);
    t.nodeBox.insert(key, t.nodeBox.size(), -1);
    t.nodeTexts.insert(key, listOf(topo.nodeTexts, sourceKey), std::vector<int>());
    t.nodeCurves.insert(key, listOf(topo.nodeCurves, sourceKey), std::vector<int>());

    m_nodes.exportToSource.push_back(sourceKey);
    if (static_cast<int>(m_nodes.sourceToExport.size()) <= sourceKey)
        m_nodes.sourceToExport.resize(static_cast<std::size_t>(sourceKey) + 1);
    m_nodes.sourceToExport[static_cast<std::size_t>(sourceKey)].push_back(key);

    meshes.processNode(sourceKey, key);
    lines.processNode(sourceKey, key);
    return key;
}

std::shared_ptr<bvx::IDocument> ExportDocumentBuilder::build()
{
    const DocumentTables src = DocumentTables::of(*m_source);
    DocumentTables out = DocumentTables::of(*m_export);
    m_nodes = ExportNodeMap();
    copyTables();

    if (src.topo && src.info && src.rt && (src.scene || src.res)) {
        m_nodes.sourceToExport.reserve(static_cast<std::size_t>(src.topo->nodes.size()));
        m_meshes = std::make_unique<MeshRegrouper>(m_source, m_export, m_options);
        PolylineCollector lines(m_source, m_export, m_options);
        Walk walk(*this, src, *out.topo, *m_meshes, lines);
        // The walk keeps its own stack; a node met again on its own path is skipped and logged.
        bvxsgutils::NodeUtils::visit(src.topo->nodeTree, src.info->rootNode, bvxsg::borrowed(walk));
    } else {
        logSkip("the document lacks its topology, information, runtime or scene table; no node exported");
    }

    auto resizer = std::make_shared<bvx::SchemaResizer>(m_export);
    for (const auto& schema : *m_export)
        schema->resize(resizer);

    // An empty export tree gets no runtime: there is nothing to write.
    if (!empty()) {
        // The rebuild finds a node's PMI through nodePmis at the node's export key, while the
        // copied PMI lists keep source keys: unless the two numberings are one, it runs over
        // lists keyed by export node, and the copy is put back afterwards.
        const bool renumber = src.topo && !m_nodes.coincides(src.topo->nodes.size());
        bvxsg::Hierarchy sourceKeyed;
        if (renumber) {
            bvxsg::Hierarchy byExportKey;
            for (std::size_t k = 0; k < m_nodes.exportToSource.size(); ++k)
                byExportKey.insert(static_cast<int>(k), listOf(out.pmi->nodePmis, m_nodes.exportToSource[k]),
                                   std::vector<int>());
            sourceKeyed = std::move(out.pmi->nodePmis);
            out.pmi->nodePmis = std::move(byExportKey);
        }
        const int root = 0;
        bvxsgutils::DataTools::populateRuntime(out.scene, out.topo, out.pmi, out.rt, root, -1);
        if (renumber)
            out.pmi->nodePmis = std::move(sourceKeyed);
    }
    // Only deferred meshes need the regrouper later.
    if (m_meshes && m_meshes->deferred().empty())
        m_meshes.reset();
    return m_export;
}

std::shared_ptr<bvxsg::Mesh> ExportDocumentBuilder::mesh(int exportMeshKey)
{
    const DocumentTables out = DocumentTables::of(*m_export);
    if (!out.scene || exportMeshKey < 0 || exportMeshKey >= out.scene->meshes.size())
        return nullptr;
    if (m_meshes) {
        const auto found = m_meshes->deferred().find(exportMeshKey);
        if (found != m_meshes->deferred().end())
            return m_meshes->join(found->second);
    }
    return out.scene->meshes.getValue(exportMeshKey);
}

} // namespace bvxpkg
