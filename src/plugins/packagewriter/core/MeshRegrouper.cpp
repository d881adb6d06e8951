#include "plugins/packagewriter/core/MeshRegrouper.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/PMI.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/VertexInfo.h"
#include "datatools/MaterialUtils.h"
#include "framework/IDocument.h"
#include "plugins/packagewriter/core/ColumnAccess.h"
#include "plugins/packagewriter/core/MeshStrips.h"
#include "plugins/packagewriter/core/PmiKinds.h"
#include "plugins/packagewriter/core/SkipLog.h"

#include <algorithm>

namespace bvxpkg {

MeshRegrouper::MeshRegrouper(std::shared_ptr<bvx::IDocument> source, std::shared_ptr<bvx::IDocument> target,
                             const ExportOptions& options) :
    m_sourceDocument(std::move(source)),
    m_targetDocument(std::move(target)), m_options(options)
{
    m_source = DocumentTables::of(*m_sourceDocument);
    m_target = DocumentTables::of(*m_targetDocument);
}

MeshRegrouper::~MeshRegrouper() = default;

int MeshRegrouper::defaultMaterial()
{
    if (m_defaultMaterial < 0) {
        bvxsg::MMaterial m;
        bvxsgutils::MaterialUtils::setDefault(&m);
        m_defaultMaterial = bvxsgutils::MaterialUtils::getMaterialId(m_target.scene, m);
    }
    return m_defaultMaterial;
}

bool MeshRegrouper::resolve(int owner, int p, int& m, int& t)
{
    m = t = -1;
    if (m_source.scene) {
        const bvxsg::SCScene& s = *m_source.scene;
        if (!keyInside(p, s.meshes.size(), "mesh", "the primitive"))
            return false;
        if (!s.meshes.getValue(p)) {
            logSkip("mesh %d has no record; skipped", p);
            return false;
        }
        m = entryOr(s.meshMaterial, p, -1);
        t = entryOr(s.meshTexture, p, -1);
    } else if (m_source.res) {
        const bvxsg::SCSceneRes& r = *m_source.res;
        if (!keyInside(p, r.meshPrimitives.size(), "mesh primitive", "the primitive"))
            return false;
        const bvxsg::SCSceneTopo& topo = *m_source.topo;
        if (owner != -1 && owner < topo.faceMaterial.size())
            m = topo.faceMaterial.getValue(owner);
        else if (p < r.meshMaterial.size())
            m = r.meshMaterial.getValue(p);
        else
            m = defaultMaterial();
        if (owner != -1 && owner < topo.faceTexture.size())
            t = topo.faceTexture.getValue(owner);
        if (t == -1)
            t = entryOr(r.meshTexture, p, -1);
    } else {
        return false;
    }
    if (m != -1 && !keyInside(m, m_target.scene->meshMaterials.size(), "material", "its primitive"))
        return false;
    if (t != -1 && !keyInside(t, m_target.scene->textures.size(), "texture", "its primitive"))
        return false;
    return true;
}

std::shared_ptr<bvxsg::Mesh> MeshRegrouper::geometry(int p)
{
    if (m_source.scene)
        return m_source.scene->meshes.getValue(p);
    const bvxsg::SCSceneRes& r = *m_source.res;
    auto mesh = std::make_shared<bvxsg::Mesh>();
    std::shared_ptr<bvxsg::VertexInfo> vertices;
    std::shared_ptr<bvxsg::IndexInfo> indices;
    if (!primitiveBlocks(r, r.meshIndexBuffer, p, vertices, indices))
        return mesh;
    const auto strips = buildStripMeshes(vertices, indices, r.meshPrimitives.getValue(p));
    for (const auto& s : strips)
        appendStrip(*mesh, *s);
    return mesh;
}

std::shared_ptr<bvxsg::Mesh> MeshRegrouper::join(const std::vector<int>& primitives)
{
    // The primitives' geometry in list order, the target reserved first.
    std::vector<std::shared_ptr<bvxsg::Mesh>> parts;
    std::size_t vn = 0, vnc = 0, vnt = 0;
    for (const int p : primitives) {
        parts.push_back(geometry(p));
        vn = joinedSize(vn, parts.back()->vertices.size());
        vnc = joinedSize(vnc, parts.back()->colorVertices.size());
        vnt = joinedSize(vnt, parts.back()->textureVertices.size());
    }
    auto group = std::make_shared<bvxsg::Mesh>();
    group->vertices.reserve(vn);
    group->colorVertices.reserve(vnc);
    group->textureVertices.reserve(vnt);
    for (const auto& part : parts)
        appendStrip(*group, *part);
    return group;
}

void MeshRegrouper::groupPrimitives(int owner, bool ownerIsFace)
{
    const bvxsg::SCSceneTopo& topo = *m_source.topo;
    const std::vector<int>& list =
        ownerIsFace ? listOf(topo.faceMeshes, owner) : listOf(topo.nodeMeshes, owner);
    for (int p : list) {
        Fetched f{{-1, -1}, p, ownerIsFace ? owner : -1};
        if (resolve(f.owner, p, f.appearance.first, f.appearance.second))
            m_fetched.push_back(f);
    }
}

void MeshRegrouper::processNode(const int& sourceKey, const int& exportKey)
{
    const bvxsg::SCSceneTopo& topo = *m_source.topo;
    m_keys.clear();
    m_fetched.clear();
    const std::vector<int>& faces = listOf(topo.nodeFaces, sourceKey);
    if (!faces.empty()) {
        for (int f : faces) {
            if (!keyInside(f, topo.faces.size(), "face", "the face"))
                continue;
            const std::vector<int>& meshes = listOf(topo.faceMeshes, f);
            m_keys.insert(m_keys.end(), meshes.begin(), meshes.end());
            groupPrimitives(f, true);
        }
    } else {
        const std::vector<int>& meshes = listOf(topo.nodeMeshes, sourceKey);
        m_keys.assign(meshes.begin(), meshes.end());
        groupPrimitives(sourceKey, false);
    }

    // The groups in map order: material, then texture, as signed numbers (-1 first).
    std::vector<Appearance> order;
    order.reserve(m_fetched.size());
    for (const Fetched& f : m_fetched)
        order.push_back(f.appearance);
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());

    bvxsg::SCScene& out = *m_target.scene;
    bvxsg::SCSceneTopo& outTopo = *m_target.topo;
    const auto cached = m_cache.find(m_keys);
    if (cached != m_cache.end() && cached->second.appearances == order) {
        for (int k : cached->second.meshes)
            outTopo.nodeMeshes.addChild(exportKey, k);
    } else if (!order.empty()) {
        Instance made;
        for (const Appearance& a : order) {
            std::vector<int> primitives;
            for (const Fetched& f : m_fetched)
                if (f.appearance == a)
                    primitives.push_back(f.primitive);
            const int k = out.meshes.insert(m_options.deferMeshes ? std::make_shared<bvxsg::Mesh>() : join(primitives));
            if (m_options.deferMeshes)
                m_deferred.emplace(k, std::move(primitives));
            out.meshMaterial.insert(k, a.first, -1);
            out.meshTexture.insert(k, a.second, -1);
            outTopo.nodeMeshes.addChild(exportKey, k);
            const int f = outTopo.faces.insert(bvxsg::Face());
            outTopo.nodeFaces.addChild(exportKey, f);
            outTopo.faceNodes.addChild(f, exportKey);
            outTopo.faceMaterial.insert(f, a.first, -1);
            outTopo.faceMeshes.addChild(f, k);
            made.meshes.push_back(k);
            made.appearances.push_back(a);
        }
        if (cached == m_cache.end())
            m_cache.emplace(m_keys, std::move(made));
    }

    if (m_options.exportPmi && m_source.pmi)
        addPmiMeshes(sourceKey);
}

void MeshRegrouper::addPmiMeshes(int sourceKey)
{
    const bvxsg::SCPmi& pmi = *m_source.pmi;
    bvxsg::SCScene& out = *m_target.scene;
    for (int p : listOf(pmi.nodePmis, sourceKey)) {
        if (!keyInside(p, pmi.pmis.size(), "PMI", "its meshes"))
            continue;
        if (!exportsGeometry(pmi.pmis.getValue(p)) || !firstVisit(m_pmiDone, p))
            continue;
        for (int r : listOf(pmi.pmiMeshes, p)) {
            int m = -1, t = -1;
            if (!resolve(-1, r, m, t))
                continue;
            const int k = out.meshes.insert(geometry(r));
            out.meshMaterial.insert(k, m, -1);
            out.meshTexture.insert(k, t, -1);
            m_target.pmi->pmiMeshes.addChild(p, k);
        }
    }
}

} // namespace bvxpkg
