#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/DataTools.h"
#include "datatools/IncrementalRuntimePopulator.h"
#include "math/TupleEqualTo.h"
#include "testsupport/DocumentBuilder.h"

using bvxsgutils::DataTools;
using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;
using bvxtest::TestDocument;

namespace {

const std::vector<P3> kStrip = {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(1, 1, 0)};
const std::vector<P3> kLine = {P3(0, 0, 0), P3(1, 0, 0)};

bvxsg::Container<int, int>& meshMaterialColumn(TestDocument& d)
{
    return d.scene ? d.scene->meshMaterial : d.res->meshMaterial;
}
bvxsg::Container<int, int>& polylineMaterialColumn(TestDocument& d)
{
    return d.scene ? d.scene->polylineMaterial : d.res->polylineMaterial;
}
bvxsg::Container<int, int>& textMaterialColumn(TestDocument& d)
{
    return d.scene ? d.scene->textMaterial : d.res->textMaterial;
}

void populate(TestDocument& d, int root, int node = -1)
{
    if (d.scene)
        DataTools::populateRuntime(d.scene, d.topo, d.pmi, d.rt, root, node);
    else
        DataTools::populateRuntime(d.res, d.topo, d.pmi, d.rt, root, node);
}

std::vector<int> list(const bvxsg::Container<int, int>& c)
{
    return std::vector<int>(c.begin(), c.end());
}
const std::vector<int>& list(const std::vector<int>& v)
{
    return v;
}

class Population : public ::testing::TestWithParam<GeometryForm>
{
};

} // namespace

// Materials come from the mesh itself or from the nodes and faces above it; a mesh with
// neither gets no row. Only a record document keeps the inherited material as the mesh's own.
TEST_P(Population, MaterialInheritanceAndWriteBack)
{
    DocumentBuilder b(GetParam());
    const int root = b.addNode(L"Root");
    const int red = b.addMaterial(1, 0, 0);
    const int line = b.addLineMaterial(0, 0, 1);
    const int painted = b.addNode(L"Painted", root);
    b.setNodeMaterial(painted, red);
    const int bare = b.addNode(L"Bare", root);
    const int inherited = b.addTriangleStrip(painted, kStrip);
    const int orphan = b.addTriangleStrip(bare, kStrip);
    const int edge = b.addEdge(bare);
    b.setEdgeMaterial(edge, line);
    const int edgeLine = b.addPolyline(bare, kLine, edge);
    TestDocument d = b.build();
    populate(d, root);

    const bvxsg::MeshRT& mesh = d.rt->mesh;
    ASSERT_EQ(mesh.rows.size(), 1);
    EXPECT_EQ(mesh.rows.getValue(0).second, inherited);
    EXPECT_EQ(d.rt->appearance.materials.getValue(mesh.rowKeys5.getValue(0)), red);
    EXPECT_EQ(meshMaterialColumn(d).getValue(inherited),
              GetParam() == GeometryForm::Records ? red : -1);
    EXPECT_EQ(meshMaterialColumn(d).getValue(orphan), -1);

    // Polylines write the inherited material back in both forms.
    ASSERT_EQ(d.rt->polyline.rows.size(), 1);
    EXPECT_EQ(d.rt->polyline.rowKeys5.getValue(0), line);
    EXPECT_EQ(d.rt->polyline.rowKeys3.getValue(0), edge);
    EXPECT_EQ(polylineMaterialColumn(d).getValue(edgeLine), line);
}

// A node with faces draws its faces' meshes, not its own list; a node with edges draws its
// edges' polylines, not its own list; curves are drawn either way.
TEST_P(Population, FacesEdgesAndCurvesDecideWhatIsDrawn)
{
    DocumentBuilder b(GetParam());
    const int root = b.addNode(L"Root");
    const int red = b.addMaterial(1, 0, 0);
    const int line = b.addLineMaterial(0, 0, 0);
    const int part = b.addNode(L"Part", root);
    const int face = b.addFace(part);
    const int faceMesh = b.addTriangleStrip(part, kStrip, face, red);
    b.addTriangleStrip(part, kStrip, -1, red);   // the node's own: not drawn
    const int edge = b.addEdge(part, face);
    const int edgeLine = b.addPolyline(part, kLine, edge, line);
    b.addPolyline(part, kLine, -1, line);        // the node's own: not drawn
    const int curve = b.addCurve(part);
    TestDocument d = b.build();
    const int curveLine = b.addPolyline(part, kLine, -1, line);
    d = b.build();
    d.topo->curvePolylines.addChild(curve, curveLine);
    populate(d, root);

    ASSERT_EQ(d.rt->mesh.rows.size(), 1);
    EXPECT_EQ(d.rt->mesh.rows.getValue(0).second, faceMesh);
    EXPECT_EQ(d.rt->mesh.rowKeys3.getValue(0), face);
    EXPECT_EQ(d.rt->mesh.rowKeys4.getValue(0), -1);
    ASSERT_EQ(d.rt->polyline.rows.size(), 2);
    // Curves come before edges.
    EXPECT_EQ(d.rt->polyline.rows.getValue(0).second, curveLine);
    EXPECT_EQ(d.rt->polyline.rowKeys4.getValue(0), curve);
    EXPECT_EQ(d.rt->polyline.rows.getValue(1).second, edgeLine);
    EXPECT_EQ(d.rt->polyline.rowKeys3.getValue(1), edge);
    EXPECT_EQ(list(d.rt->polyline.nodeRows.getValue(part)), (std::vector<int>{0, 1}));
}

// The first flag bit tells a world matrix that differs from the identity by more than 0.001.
TEST_P(Population, TransformedFlagAndWorldMatrix)
{
    DocumentBuilder b(GetParam());
    const int root = b.addNode(L"Root");
    const int red = b.addMaterial(1, 0, 0);
    const int near = b.addNode(L"Near", root);
    b.setTranslation(near, 0.0005f, 0, 0);
    const int moved = b.addNode(L"Moved", root);
    b.setTranslation(moved, 0.01f, 0, 0);
    const int child = b.addNode(L"Child", moved);
    b.setTranslation(child, 0, 2, 0);
    b.addTriangleStrip(near, kStrip, -1, red);
    b.addTriangleStrip(moved, kStrip, -1, red);
    b.addTriangleStrip(child, kStrip, -1, red);
    TestDocument d = b.build();
    populate(d, root);

    const bvxsg::MeshRT& mesh = d.rt->mesh;
    ASSERT_EQ(mesh.rows.size(), 3);
    EXPECT_EQ(mesh.rowFlags.getValue(0), 0);
    EXPECT_EQ(mesh.rowFlags.getValue(1), 1);
    EXPECT_EQ(mesh.rowFlags.getValue(2), 1);
    const auto& m = mesh.rows.getValue(2).first;
    EXPECT_FLOAT_EQ(m[12], 0.01f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_EQ(list(mesh.drawOrder), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list(d.rt->meshRows.getValue(mesh.rows.getValue(2).second)),
              std::vector<int>{child});
}

TEST_P(Population, AppearancesAreSharedAndClassified)
{
    DocumentBuilder b(GetParam());
    const int root = b.addNode(L"Root");
    const int opaque = b.addMaterial(1, 0, 0, 1.0f);
    const int glass = b.addMaterial(0, 0, 1, 0.5f);
    const int texture = b.addTexture(L"/tmp/t.png");
    const int part = b.addNode(L"Part", root);
    b.addTriangleStrip(part, kStrip, -1, opaque);
    b.addTriangleStrip(part, kStrip, -1, opaque);
    b.addTriangleStrip(part, kStrip, -1, glass);
    const int textured = b.addTriangleStrip(part, kStrip);
    TestDocument d = b.build();
    (d.scene ? d.scene->meshTexture : d.res->meshTexture).setValue(textured, texture);
    populate(d, root);

    const bvxsg::MeshRT& mesh = d.rt->mesh;
    ASSERT_EQ(mesh.rows.size(), 4);
    EXPECT_EQ(list(mesh.rowKeys5), (std::vector<int>{0, 0, 1, 2}));
    const bvxsg::AppearanceRT& a = d.rt->appearance;
    EXPECT_EQ(list(a.materials), (std::vector<int>{opaque, glass, -1}));
    EXPECT_EQ(list(a.textures), (std::vector<int>{-1, -1, texture}));
    EXPECT_EQ(list(a.thirdKeys), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(list(a.transparent), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(std::vector<int>(d.rt->opaqueAppearances.begin(), d.rt->opaqueAppearances.end()),
              std::vector<int>{0});
    EXPECT_EQ(std::vector<int>(d.rt->transparentAppearances.begin(),
                               d.rt->transparentAppearances.end()),
              std::vector<int>{1});
}

// PMI mesh rows stay out of the node's row list and of meshRows; PMI polyline and text rows
// are listed under their node.
TEST_P(Population, PmiRows)
{
    DocumentBuilder b(GetParam());
    const int root = b.addNode(L"Root");
    const int red = b.addMaterial(1, 0, 0);
    const int line = b.addLineMaterial(0, 0, 0);
    const int part = b.addNode(L"Part", root);
    const int note = b.addNote(part, L"Note");
    const int pmiLine = b.addPmiPolyline(note, kLine);
    const int pmiText = b.addText(part, L"12.5");
    const int pmiMesh = b.addTriangleStrip(part, kStrip, -1, red);
    TestDocument d = b.build();
    // Move the mesh and the text from the node to the note.
    d.topo->nodeMeshes.removeChild(part, pmiMesh, true);
    d.topo->nodeTexts.removeChild(part, pmiText, true);
    d.pmi->pmiMeshes.addChild(note, pmiMesh);
    d.pmi->pmiTexts.addChild(note, pmiText);
    polylineMaterialColumn(d).setValue(pmiLine, line);
    textMaterialColumn(d).setValue(pmiText, line);
    populate(d, root);

    ASSERT_EQ(d.rt->mesh.rows.size(), 1);
    EXPECT_EQ(d.rt->mesh.rowKeys2.getValue(0), note);
    EXPECT_TRUE(d.rt->mesh.nodeRows.size() <= part || d.rt->mesh.nodeRows.getValue(part).empty());
    EXPECT_TRUE(d.rt->meshRows.size() <= pmiMesh || d.rt->meshRows.getValue(pmiMesh).empty());
    ASSERT_EQ(d.rt->polyline.rows.size(), 1);
    EXPECT_EQ(d.rt->polyline.rowKeys2.getValue(0), note);
    EXPECT_EQ(list(d.rt->polyline.nodeRows.getValue(part)), std::vector<int>{0});
    ASSERT_EQ(d.rt->text.rows.size(), 1);
    EXPECT_EQ(d.rt->text.rowKeys2.getValue(0), note);
    EXPECT_EQ(d.rt->text.rowKeys4.getValue(0), line);
    EXPECT_EQ(list(d.rt->text.nodeRows.getValue(part)), std::vector<int>{0});
}

// A full rebuild starts from empty rows: rebuilding twice gives the same rows, with no
// repeated text rows and no repeated nodes in meshRows.
TEST_P(Population, RebuildingTwiceRepeatsNothing)
{
    DocumentBuilder b(GetParam());
    const int root = b.addNode(L"Root");
    const int red = b.addMaterial(1, 0, 0);
    const int line = b.addLineMaterial(0, 0, 0);
    const int part = b.addNode(L"Part", root);
    const int mesh = b.addTriangleStrip(part, kStrip, -1, red);
    b.addPolyline(part, kLine, -1, line);
    const int text = b.addText(part, L"A");
    const int note = b.addNote(part, L"Note");
    b.addVertex(part, P3(1, 2, 3));
    TestDocument d = b.build();
    // Text rows come from PMI only.
    d.topo->nodeTexts.removeChild(part, text, true);
    d.pmi->pmiTexts.addChild(note, text);
    textMaterialColumn(d).setValue(text, line);
    d.rt->visibility.vertexVisible.assign(1, false);

    populate(d, root);
    populate(d, root);
    EXPECT_EQ(d.rt->mesh.rows.size(), 1);
    EXPECT_EQ(d.rt->polyline.rows.size(), 1);
    EXPECT_EQ(d.rt->text.rows.size(), 1);
    EXPECT_EQ(d.rt->text.drawOrder.size(), 1);
    EXPECT_EQ(list(d.rt->meshRows.getValue(mesh)), std::vector<int>{part});
    EXPECT_EQ(d.rt->appearance.transparent.size(), 1);
    // Points take no material of their own here and none is inherited.
    EXPECT_EQ(d.rt->vertex.rows.size(), 0);
}

// An incremental run appends the rows of one subtree, placed by its ancestors' transforms,
// without touching the rows already there.
TEST_P(Population, IncrementalRunAppendsASubtree)
{
    DocumentBuilder b(GetParam());
    const int root = b.addNode(L"Root");
    b.setTranslation(root, 1, 0, 0);
    const int red = b.addMaterial(1, 0, 0);
    const int sub = b.addNode(L"Sub", root);
    b.setTranslation(sub, 0, 2, 0);
    const int part = b.addNode(L"Part", sub);
    b.setTranslation(part, 0, 0, 3);
    b.addTriangleStrip(sub, kStrip, -1, red);
    b.addTriangleStrip(part, kStrip, -1, red);
    TestDocument d = b.build();
    populate(d, root);
    ASSERT_EQ(d.rt->mesh.rows.size(), 2);
    const auto first = d.rt->mesh.rows.getValue(0).first;

    populate(d, root, part);
    ASSERT_EQ(d.rt->mesh.rows.size(), 3);
    const auto& m = d.rt->mesh.rows.getValue(2).first;
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);
    const bvxmath::TupleEqualTo<float, 16> same(0.0f);
    EXPECT_TRUE(same(d.rt->mesh.rows.getValue(0).first, first));
    // The full rebuild also supplied a default polyline material to an empty column.
    EXPECT_EQ((d.scene ? d.scene->polylineMaterials : d.res->polylineMaterials).size(), 1);
}

TEST_P(Population, InsertedPmiAddsPolylinesAndTextsOnly)
{
    DocumentBuilder b(GetParam());
    const int root = b.addNode(L"Root");
    const int red = b.addMaterial(1, 0, 0);
    const int line = b.addLineMaterial(0, 0, 0);
    const int parent = b.addNode(L"Parent", root);
    b.setTranslation(parent, 5, 0, 0);
    const int child = b.addNode(L"Child", parent);
    b.setTranslation(child, 0, 7, 0);
    b.addNote(child, L"Old");
    TestDocument d = b.build();
    populate(d, root);
    const int pmiBefore = d.rt->polyline.rows.size();

    const int note = b.addNote(child, L"New");
    const int pmiLine = b.addPmiPolyline(note, kLine);
    const int pmiMesh = b.addTriangleStrip(child, kStrip, -1, red);
    d = b.build();
    d.topo->nodeMeshes.removeChild(child, pmiMesh, true);
    d.pmi->pmiMeshes.addChild(note, pmiMesh);
    polylineMaterialColumn(d).setValue(pmiLine, line);
    const int meshRowsBefore = d.rt->mesh.rows.size();
    d.rt->visibility.pmiVisible.assign(1, false);

    int node = child;
    int key = note;
    if (d.scene)
        DataTools::insertPmi(d.scene, d.topo, d.rt, d.pmi, node, key);
    else
        DataTools::insertPmi(d.res, d.topo, d.rt, d.pmi, node, key);

    EXPECT_EQ(d.rt->mesh.rows.size(), meshRowsBefore);
    ASSERT_EQ(d.rt->polyline.rows.size(), pmiBefore + 1);
    const auto& row = d.rt->polyline.rows.getValue(pmiBefore);
    EXPECT_EQ(row.second, pmiLine);
    EXPECT_FLOAT_EQ(row.first[12], 0.0f);   // the node's own transform only
    EXPECT_FLOAT_EQ(row.first[13], 7.0f);
    EXPECT_EQ(d.rt->visibility.pmiVisible, (std::vector<bool>{false, true}));
}

INSTANTIATE_TEST_SUITE_P(BothForms, Population,
                         ::testing::Values(GeometryForm::Records, GeometryForm::Buffers));
