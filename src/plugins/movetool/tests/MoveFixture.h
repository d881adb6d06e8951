// Small assemblies for the move tool's tests: box parts under groups, in either geometry form,
// with runtime rows, node boxes, a view camera (100 x 100 pixels, orthographic along z: pixel
// (x, y) lies over (x / 50 - 1, 1 - y / 50)), a triad table and a frame whose updater hands
// every hint to the tool and records it.
#pragma once

#include "MoveCompManipulator.h"
#include "MoveTool.h"
#include "SCMoveComp.h"
#include "SceneUpdators.h"
#include "TestFrame.h"
#include "TriadPlacement.h"

#include "data/NULLDeleter.h"
#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "framework/HintCodes.h"
#include "framework/IFrame.h"
#include "framework/ui/Hint.h"
#include "framework/ui/IWDocument.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Triad.h"
#include "testsupport/DocumentBuilder.h"
#include "triadtools/TriadUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace movetest {

using bvxmc::Matrix;
using bvxmc::Vec3;
typedef bvxmath::MatrixUtils MU;

struct NoBase
{
};
class Document : public bvxui::IWDocument<NoBase>
{
};

// Records the hint codes a document's updater hands on.
class Recorder : public bvx::IView
{
public:
    void OnUpdate(bvx::IHint* hint) override { codes.push_back(hint->getType()); }
    int count(short code) const
    {
        int n = 0;
        for (short c : codes)
            n += c == code;
        return n;
    }
    std::vector<short> codes;
};

// Answers each pick by its pick flags: the triad pick (flags 24) and the geometry pick with the
// names set for it, one hit per name, nearest first.
class ScriptedPickCanvas : public bvxgl::IPickCanvas
{
public:
    bool OnCreate() override { return true; }
    void OnDestroy() override {}
    void OnDraw() const override {}
    void OnSize(unsigned int, unsigned int, unsigned int, unsigned int) override {}
    void Invalidate() override {}
    void Set(int, int, int, unsigned short flags) override
    {
        hits.clear();
        float z = 0.1f;
        for (unsigned n : flags == bvxgl::PICK_OBJECTS ? triadNames : geometryNames) {
            hits.emplace_back(z, z, std::vector<unsigned>{n});
            z += 0.1f;
        }
        ++picks;
    }
    const std::vector<bvxgl::PickResult>& Get() const override { return hits; }

    std::vector<unsigned> triadNames;
    std::vector<unsigned> geometryNames;
    std::vector<bvxgl::PickResult> hits;
    int picks = 0;
};

inline Matrix rotationZ(float degrees) { return MU::createRotation(degrees * 3.1415927f / 180.0f, Vec3(0, 0, 1)); }
inline Matrix translation(float x, float y, float z) { return MU::createTranslation(Vec3(x, y, z)); }

inline bool near(const Vec3& a, const Vec3& b, float eps = 1e-4f)
{
    return std::fabs(a[0] - b[0]) <= eps && std::fabs(a[1] - b[1]) <= eps && std::fabs(a[2] - b[2]) <= eps;
}
inline ::testing::AssertionResult sameMatrix(const Matrix& a, const Matrix& b, float eps = 1e-4f)
{
    for (unsigned char i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > eps)
            return ::testing::AssertionFailure() << "element " << int(i) << ": " << a[i] << " vs " << b[i];
    return ::testing::AssertionSuccess();
}

// A document of box parts; part() adds a node with one box mesh in its own coordinates, a box
// and a transform; done() builds it and displays it to the tool.
struct Model
{
    explicit Model(bvxtest::GeometryForm form = bvxtest::GeometryForm::Records, bvxmc::MoveTool::Hooks hooks = {})
        : b(form), tool(std::move(hooks))
    {
        root = group(L"Root", -1);
        material = b.addMaterial(0.6f, 0.65f, 0.75f);
    }

    int group(const std::wstring& name, int parent, const Matrix& matrix = MU::createIdentity())
    {
        const int n = b.addNode(name, parent);
        b.setMatrix(n, matrix);
        groups.push_back(n);
        b.setBox(n, Vec3(0, 0, 0), Vec3(0, 0, 0));
        return n;
    }

    int part(const std::wstring& name, int parent, const Vec3& lo, const Vec3& hi,
             const Matrix& matrix = MU::createIdentity())
    {
        const int n = b.addNode(name, parent);
        b.setMatrix(n, matrix);
        const Vec3 p[8] = {lo, Vec3(hi[0], lo[1], lo[2]), Vec3(lo[0], hi[1], lo[2]), Vec3(lo[0], lo[1], hi[2]),
                           Vec3(hi[0], hi[1], lo[2]), Vec3(hi[0], lo[1], hi[2]), Vec3(lo[0], hi[1], hi[2]), hi};
        const std::vector<Vec3> points{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[0]};
        if (b.form() == bvxtest::GeometryForm::Records)
            b.addTriangleStrip(n, points, -1, material);
        else
            b.addTriangles(n, points, -1, material);
        b.setBox(n, lo, hi);
        return n;
    }

    // Builds the document; display: hint 3 to the tool.
    void done(bool assembly = true, bool display = true)
    {
        b.doc().info->infoValue1 = assembly ? 1 : 0;
        data = b.build();
        for (const auto& entry : data.schemas)
            document->setSchema(entry.first, entry.second);
        auto pmi = data.pmi ? data.pmi : std::make_shared<bvxsg::SCPmi>();
        if (!data.pmi)
            document->setSchema(bvxsg::SID_PMI, pmi);
        for (int g : groups) {
            const int box = data.topo->nodeBox.getValue(g);
            if (data.scene)
                data.scene->boxes.setValue(box, bvxsg::BBox());
            else
                data.res->boxes.setValue(box, bvxsg::BBox());
        }
        if (data.scene) {
            bvxsgutils::BBoxUtils::update(data.scene, data.topo, data.info->rootNode);
            bvxsgutils::DataTools::populateRuntime(data.scene, data.topo, pmi, data.rt, data.info->rootNode, -1);
        } else {
            bvxsgutils::BBoxUtils::update(data.res, data.topo, data.info->rootNode);
            bvxsgutils::DataTools::populateRuntime(data.res, data.topo, pmi, data.rt, data.info->rootNode, -1);
        }
        renderer->camera = std::make_shared<bvxgl::Camera>();
        renderer->pickCanvas = canvas;
        document->setSchema(bvxsg::SID_RENDERER, renderer);
        document->setSchema(bvxsg::SID_ANALYTICS, analytics);
        document->setSchema(bvxsg::SID_TRIAD, triads);
        document->setSchema(bvxsg::SID_CLIPPING, clipping);
        frame->document = shared();
        frame->updater = bvxsg::borrowed(*document);
        document->addView(&tool);
        document->addView(&recorder);
        if (display)
            hint(bvx::HINT_DOCUMENT_DISPLAYED);
    }

    std::shared_ptr<bvx::IDocument> shared() const { return bvxsg::borrowed(*document); }
    void hint(short type)
    {
        bvxui::Hint h(type, std::static_pointer_cast<bvx::IFrame>(frame));
        document->update(&h);
    }
    std::shared_ptr<bvxmc::SCMoveComp> move() const
    {
        return std::dynamic_pointer_cast<bvxmc::SCMoveComp>(document->getSchema(bvxmc::SCMoveComp::TYPE));
    }
    bvxsg::Container<int, bvxsg::Transform>& transforms() const
    {
        return data.scene ? data.scene->transforms : data.res->transforms;
    }
    bvxsg::Container<int, bvxsg::BBox>& boxes() const { return data.scene ? data.scene->boxes : data.res->boxes; }
    bvxsg::BBox boxOf(int node) const { return boxes().getValue(data.topo->nodeBox.getValue(node)); }
    Matrix world(int node) const
    {
        Matrix m = MU::createIdentity();
        bvxglutils::TriadUtility::getWorldTransform(shared(), node, m);
        return m;
    }
    // The world centre of the node's box.
    Vec3 centre(int node) const
    {
        Vec3 c(0, 0, 0);
        bvxglutils::TriadUtility::getTriadLocation(shared(), node, c);
        return c;
    }
    // The world matrix of the node's first mesh row, as drawn.
    Matrix drawn(int node) const
    {
        const auto& mesh = data.rt->mesh;
        for (int r = 0; r < mesh.rows.size(); ++r)
            if (mesh.rowKeys1.getValue(r) == node)
                return mesh.rows.getValue(r).first;
        return Matrix();
    }
    void select(const std::vector<int>& nodes)
    {
        data.rt->selection.clear();
        for (int n : nodes)
            data.rt->selection.nodes.insert(n);
    }
    // Move mode on with the nodes selected, the first carrying the triad.
    void moveMode(const std::vector<int>& nodes)
    {
        select(nodes);
        tool.manipulator()->setActive(true);
        if (triads->triad)
            triads->triad->validator = std::make_shared<bvxmc::MoveTriadValidator>(shared());
    }

    bvxtest::DocumentBuilder b;
    bvxtest::TestDocument data;
    std::unique_ptr<Document> document = std::make_unique<Document>();
    std::shared_ptr<Frame> frame = std::make_shared<Frame>();
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<bvxsg::SCAnalytics> analytics = std::make_shared<bvxsg::SCAnalytics>();
    std::shared_ptr<bvxgl::SCTriad> triads = std::make_shared<bvxgl::SCTriad>();
    std::shared_ptr<bvxgl::SCClipping> clipping = std::make_shared<bvxgl::SCClipping>();
    std::shared_ptr<ScriptedPickCanvas> canvas = std::make_shared<ScriptedPickCanvas>();
    bvxmc::MoveTool tool;
    Recorder recorder;
    std::vector<int> groups;
    int root = -1;
    int material = -1;
};

} // namespace movetest
