// Small assemblies for the explode tests: boxes built in code for the graph stages, and
// documents of box-shaped parts (buffer form, runtime rows populated) for the driver.
#pragma once

#include "ExplodeTool.h"
#include "ExplosionGraph.h"
#include "SCExplodeComp.h"

#include "data/NULLDeleter.h"
#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "framework/HintCodes.h"
#include "framework/ui/Hint.h"
#include "framework/ui/IWDocument.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace extest {

using bvxex::Vec3;

// An axis-aligned box from its corners.
inline bvxex::PartBox boxOf(const Vec3& lo, const Vec3& hi)
{
    bvxex::PartBox b;
    b.box.min = lo;
    b.box.max = hi;
    b.box.valid = true;
    b.localBox = b.box;
    b.centre = Vec3((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2);
    b.halfAxisU = Vec3((hi[0] - lo[0]) / 2, 0, 0);
    b.halfAxisV = Vec3(0, (hi[1] - lo[1]) / 2, 0);
    b.halfAxisW = Vec3(0, 0, (hi[2] - lo[2]) / 2);
    b.valid = true;
    return b;
}

// A part node whose meshes are the given boxes; its own box is their union.
inline std::shared_ptr<bvxex::ExplosionNode> partOf(int key, const std::vector<bvxex::PartBox>& meshes)
{
    auto n = std::make_shared<bvxex::ExplosionNode>(key, bvxmath::MatrixUtils::createIdentity());
    Vec3 lo = meshes[0].box.min, hi = meshes[0].box.max;
    for (size_t i = 0; i < meshes.size(); ++i) {
        n->connection->meshes.push_back(int(i));
        n->connection->meshBoxes.push_back(meshes[i]);
        n->connection->meshFormations.push_back(std::make_shared<bvxex::ContactFormationInfo>());
        for (unsigned char a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], meshes[i].box.min[a]);
            hi[a] = std::max(hi[a], meshes[i].box.max[a]);
        }
    }
    n->box = boxOf(lo, hi);
    return n;
}

inline std::shared_ptr<bvxex::ExplosionNode> partOf(int key, const Vec3& lo, const Vec3& hi)
{
    return partOf(key, std::vector<bvxex::PartBox>{boxOf(lo, hi)});
}

// The stages of a new graph up to the release order.
inline void runStages(bvxex::ExplosionGraph& g, bool allPairs = false)
{
    const float tolerance = 0.001f;
    g.computeBoxes();
    g.findContactCandidates(&tolerance, allPairs);
    g.markCoveredFaces(nullptr, nullptr, nullptr, tolerance);
    g.confirmContacts(nullptr, nullptr, nullptr, tolerance);
}

struct NoBase
{
};

class Document : public bvxui::IWDocument<NoBase>
{
};

// A document of box parts. part() adds a node with one box mesh (local coordinates) and, unless
// told otherwise, a transform; done() builds it, populates the runtime rows and displays it to
// the tool.
struct Model
{
    explicit Model(bvxex::ExplodeTool::Hooks hooks = {}) : tool(std::move(hooks))
    {
        root = b.addNode(L"Root");
        material = b.addMaterial(0.6f, 0.65f, 0.75f);
    }

    int group(const std::wstring& name, int parent, const bvxmath::Tuple<float, 16>* matrix = nullptr)
    {
        const int n = b.addNode(name, parent < 0 ? root : parent);
        b.setMatrix(n, matrix ? *matrix : bvxmath::MatrixUtils::createIdentity());
        return n;
    }

    int part(const std::wstring& name, int parent, const Vec3& lo, const Vec3& hi, bool withTransform = true,
             const bvxmath::Tuple<float, 16>* matrix = nullptr)
    {
        const int n = b.addNode(name, parent < 0 ? root : parent);
        if (withTransform)
            b.setMatrix(n, matrix ? *matrix : bvxmath::MatrixUtils::createIdentity());
        const Vec3 p[8] = {lo,
                           Vec3(hi[0], lo[1], lo[2]),
                           Vec3(lo[0], hi[1], lo[2]),
                           Vec3(lo[0], lo[1], hi[2]),
                           Vec3(hi[0], hi[1], lo[2]),
                           Vec3(hi[0], lo[1], hi[2]),
                           Vec3(lo[0], hi[1], hi[2]),
                           hi};
        b.addTriangles(n, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[0]}, -1, material);
        return n;
    }

    void done(bool assembly = true)
    {
        b.doc().info->infoValue1 = assembly ? 1 : 0;
        b.doc().info->setFile(L"/models/stack.stp");
        data = b.build();
        for (const auto& entry : data.schemas)
            document->setSchema(entry.first, entry.second);
        auto pmi = data.pmi ? data.pmi : std::make_shared<bvxsg::SCPmi>();
        bvxsgutils::DataTools::populateRuntime(data.res, data.topo, pmi, data.rt, data.info->rootNode, -1);
        renderer->camera = std::make_shared<bvxgl::Camera>();
        document->setSchema(bvxsg::SID_RENDERER, renderer);
        document->setSchema(bvxsg::SID_ANALYTICS, analytics);
        hint(bvx::HINT_DOCUMENT_DISPLAYED);
    }

    std::shared_ptr<bvx::IDocument> shared() const { return bvxsg::borrowed(*document); }

    void hint(short type)
    {
        bvxui::Hint h(type, shared());
        tool.OnUpdate(&h);
    }

    void explode()
    {
        tool.explode(shared());
        tool.exploded = true;
    }

    // The world translation of the node's first mesh row, as drawn.
    Vec3 drawnAt(int node) const
    {
        const auto& mesh = data.rt->mesh;
        for (int r = 0; r < mesh.rows.size(); ++r)
            if (mesh.rowKeys1.getValue(r) == node) {
                const auto& m = mesh.rows.getValue(r).first;
                return Vec3(m[12], m[13], m[14]);
            }
        ADD_FAILURE() << "no row for node " << node;
        return Vec3();
    }

    // Drawn translations of every node with a row.
    std::map<int, Vec3> drawn() const
    {
        std::map<int, Vec3> out;
        const auto& mesh = data.rt->mesh;
        for (int r = 0; r < mesh.rows.size(); ++r) {
            const auto& m = mesh.rows.getValue(r).first;
            out[mesh.rowKeys1.getValue(r)] = Vec3(m[12], m[13], m[14]);
        }
        return out;
    }

    bvxtest::DocumentBuilder b{bvxtest::GeometryForm::Buffers};
    bvxtest::TestDocument data;
    std::shared_ptr<Document> document = std::make_shared<Document>();
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<bvxsg::SCAnalytics> analytics = std::make_shared<bvxsg::SCAnalytics>();
    bvxex::ExplodeTool tool;
    int root = -1;
    int material = -1;
};

// Exactly the same drawn places.
inline bool samePlaces(const std::map<int, Vec3>& a, const std::map<int, Vec3>& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [node, at] : a) {
        auto it = b.find(node);
        if (it == b.end() || it->second[0] != at[0] || it->second[1] != at[1] || it->second[2] != at[2])
            return false;
    }
    return true;
}

inline float length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

inline bvxmath::Tuple<float, 16> translation(float x, float y, float z)
{
    return bvxmath::MatrixUtils::createTranslation(Vec3(x, y, z));
}

} // namespace extest
