// The result of a model comparison to scene nodes: one root node for the result set and under
// it one node per outcome group, each holding the group's converted faces.
#include "ModelConverter.h"

#include "MeshBuffers.h"

#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "platform/TextCodec.h"

namespace bvxcadbridge {

namespace {

// The node name of a group: by its key, else the item's own name (empty: none).
std::wstring groupName(const bvxcad::RepItem& group)
{
    switch (group.groupKey) {
    case 1:
        return L"Unchanged Material";
    case 2:
        return L"Removed Material";
    case 3:
        return L"Added Material";
    default:
        return {};
    }
}

// A group converts to primitives only when it holds triangles or wires.
bool hasGeometry(const bvxcad::RepItem& item)
{
    if (item.tess)
        for (const bvxcad::TessFace& face : item.tess->faces)
            for (const std::uint32_t n : face.sizes)
                if (n > 0)
                    return true;
    return item.wire && !item.wire->sizesAndIndices.empty();
}

} // namespace

int ModelConverter::convertComparison(const std::shared_ptr<const bvxcad::ModelFile>& result, int parent)
{
    m_message.clear();
    if (!result || !result->comparison)
        return FAILED;
    m_multibody = false;
    try {
        m_model = result;
        // Lengths enter the scene in metres, as an import's do.
        const UnitInfo unit = unitFromMillimetres(result->unitMm);
        m_s.info->units = unit.code;
        m_scale = unit.metres;
        m_tables.read(result->graphics, std::filesystem::path());
        convertComparisonRoot(parent, *result->comparison);
        m_model.reset();
    } catch (const std::exception& e) {
        m_model.reset();
        m_message = bvxsys::fromUtf8(e.what());
        return FAILED;
    }
    return OK;
}

int ModelConverter::convertComparisonRoot(int parent, const bvxcad::RepItem& set)
{
    const bvxcad::Cascade cascade = bvxcad::cascade(bvxcad::Cascade(), set, &m_model->graphics);
    const int root = addNode(parent, set, true);
    addBox(root);
    setNodeTransform(nullptr, root);
    setCurrentMaterial(cascade);
    m_s.topo->nodeMaterial.insert(root, m_currentMaterial, -1);
    if (set.children.empty() || !set.children.front())
        return 0;
    return convertComparisonGroups(root, *set.children.front(), cascade);
}

int ModelConverter::convertComparisonGroups(int root, const bvxcad::RepItem& groups, const bvxcad::Cascade& parent)
{
    const bvxcad::Cascade cascade = bvxcad::cascade(parent, groups, &m_model->graphics);
    bvxsg::SCSceneTopo& topo = *m_s.topo;
    int last = 0;
    for (const bvxcad::RepItem* item : groups.children) {
        // A group without geometry would leave an empty node: it gets none.
        if (!item || !hasGeometry(*item))
            continue;
        PartGeometry record;
        BufferSet buffers;
        const int node = addNode(root, *item, true);
        const std::wstring name = groupName(*item);
        if (!name.empty()) {
            bvxsg::Node n = topo.nodes.getValue(node);
            n.setName(name.c_str());
            topo.nodes.setValue(node, n);
        }
        addBox(node);
        dispatch(*item, cascade, node, record, buffers, false, nullptr);
        topo.nodeMaterial.insert(node, m_currentMaterial, -1);
        setNodeTransform(nullptr, node);
        buffers.flush(*m_s.res);
        setNodeBox(node, record.box);
        last = record.meshes.empty() ? -1 : 0;
    }
    return last;
}

} // namespace bvxcadbridge
