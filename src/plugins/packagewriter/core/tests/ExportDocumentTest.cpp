/*
 * Checks the export document by building small source documents, exporting them through exportOf()
 * or a builder of its own, and comparing the resulting tables with key lists worked out by hand.
 * The regrouping tests follow primitives into meshes grouped by appearance, the walk tests follow
 * nodes into their new pre-order keys, and the last test covers the tables carried over under each
 * option. Export keys are positions in the new tables, so expectations on nodes first depend on
 * the order of the walk. Several tests damage or extend the source tables after build(), which
 * must happen before the export reads them.
 */
#include "ExportFixtures.h"

#include "data/Mesh.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"

#include <gtest/gtest.h>

using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;
using namespace bvxpkgtest;

namespace {

// Lays the points out as a zigzag in the plane z = 0, so n points make n - 2 triangles. Four
// points give (0,0), (0,1), (1,0), (1,1); x shifts the whole strip so that strips can be told
// apart by position.
std::vector<P3> stripOf(int n, float x = 0.0f)
{
    std::vector<P3> points;
    for (int i = 0; i < n; ++i)
        points.push_back(P3(x + static_cast<float>(i / 2), static_cast<float>(i % 2), 0.0f));
    return points;
}

const std::vector<P3> kTriangle = {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)};

// A key past the end reads as an empty list, so a test can expect "nothing listed" whether the row
// is empty or was not created. The key must not be negative.
std::vector<int> list(const bvxsg::Hierarchy& h, int key)
{
    return key < h.size() ? h.getValue(key) : std::vector<int>();
}

} // namespace

// ---------------------------------------------------------------- regrouping

TEST(MeshRegrouping, StripsOfOneAppearanceBecomeOneMeshWithAFaceOfItsOwn)
{
    // Both strips share the face and the material, so they have to end in one mesh. Root has
    // export key 0 and Part key 1, which is why the lists below are read at 1 and Root's own list
    // is expected to be empty.
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Part", root);
    const int red = b.addMaterial(1, 0, 0);
    const int face = b.addFace(part);
    b.addTriangleStrip(part, stripOf(4), face, red);
    b.addTriangleStrip(part, stripOf(5), face, red);
    const auto doc = b.build();
    const Exported e = exportOf(doc);

    // An ASSERT, because the lines below read row 0.
    ASSERT_EQ(e.t.scene->meshes.size(), 1);
    // 2 + 4 + 1 from the first strip (an even start), 1 + 5 + 1 from the second.
    EXPECT_EQ(e.t.scene->meshes.getValue(0)->vertices.size(), 14u);
    EXPECT_EQ(e.t.scene->meshMaterial.getValue(0), red);
    EXPECT_EQ(e.t.scene->meshTexture.getValue(0), -1);
    EXPECT_EQ(list(e.t.topo->nodeMeshes, 1), std::vector<int>({0}));
    EXPECT_EQ(list(e.t.topo->nodeFaces, 1), std::vector<int>({0}));
    EXPECT_EQ(list(e.t.topo->faceNodes, 0), std::vector<int>({1}));
    EXPECT_EQ(list(e.t.topo->faceMeshes, 0), std::vector<int>({0}));
    EXPECT_EQ(e.t.topo->faceMaterial.getValue(0), red);
    EXPECT_TRUE(list(e.t.topo->nodeMeshes, 0).empty());
    // The runtime was rebuilt from the export tables: one row for the one placed mesh.
    EXPECT_EQ(e.t.rt->mesh.rows.size(), 1);
}

TEST(MeshRegrouping, GroupsFollowMaterialThenTextureWithNoMaterialFirst)
{
    // The two unused materials push blue's key away from its place among the groups, so a mesh
    // position cannot pass for a material key. Blue is also added first, which shows that the
    // order comes from the material and not from the order of the primitives: -1 sorts before
    // blue.
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.addMaterial(1, 0, 0);
    b.addMaterial(0, 1, 0);
    const int blue = b.addMaterial(0, 0, 1);
    b.addTriangleStrip(root, stripOf(3), -1, blue);
    b.addTriangleStrip(root, stripOf(3), -1, -1);
    b.addTriangleStrip(root, stripOf(4), -1, blue);
    const Exported e = exportOf(b.build());
    ASSERT_EQ(e.t.scene->meshes.size(), 2);
    EXPECT_EQ(e.t.scene->meshMaterial.getValue(0), -1);
    EXPECT_EQ(e.t.scene->meshMaterial.getValue(1), blue);
    EXPECT_EQ(e.t.scene->meshes.getValue(0)->vertices.size(), 6u);
    EXPECT_EQ(e.t.scene->meshes.getValue(1)->vertices.size(), 6u + 7u); // odd, then even starts
    // The strips were added with face -1, yet each of the two meshes still gets a face.
    EXPECT_EQ(e.t.topo->faces.size(), 2);
}

TEST(MeshRegrouping, InstancesShareMeshesUntilTheirFaceMaterialsDiffer)
{
    // The primitive is stored once and reached through four faces, so the face's material is what
    // can set the instances apart. In walk order the materials are red, red, green, red: the
    // second node reuses mesh 0, the third needs mesh 1, and the fourth returns to mesh 0 although
    // green came in between.
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int red = b.addMaterial(1, 0, 0);
    const int green = b.addMaterial(0, 1, 0);
    const int first = b.addNode(L"First", root);
    const int f1 = b.addFace(first);
    b.setFaceMaterial(f1, red);
    const int prim = b.addTriangles(first, kTriangle, f1);
    // Three more nodes whose faces list the same primitive: red, green, red again.
    std::vector<int> nodes = {first};
    for (int material : {red, green, red}) {
        const int n = b.addNode(L"Instance", root);
        const int f = b.addFace(n);
        b.setFaceMaterial(f, material);
        b.doc().topo->faceMeshes.addChild(f, prim);
        nodes.push_back(n);
    }
    const Exported e = exportOf(b.build());
    // The checks below use export keys 1 to 4 for nodes[0] to nodes[3], so this order has to hold
    // first.
    ASSERT_EQ(e.nodes.exportToSource, std::vector<int>({root, nodes[0], nodes[1], nodes[2], nodes[3]}));
    EXPECT_EQ(e.t.scene->meshes.size(), 2);
    EXPECT_EQ(list(e.t.topo->nodeMeshes, 1), std::vector<int>({0}));
    EXPECT_EQ(list(e.t.topo->nodeMeshes, 2), std::vector<int>({0})); // shared: no new face
    EXPECT_TRUE(list(e.t.topo->nodeFaces, 2).empty());
    EXPECT_EQ(list(e.t.topo->nodeMeshes, 3), std::vector<int>({1})); // green: new meshes
    EXPECT_EQ(e.t.scene->meshMaterial.getValue(1), green);
    EXPECT_EQ(list(e.t.topo->nodeMeshes, 4), std::vector<int>({0})); // the cache kept the first
    // Two faces for four placed nodes: one came with the red mesh and one with the green, and the
    // sharing nodes add none.
    EXPECT_EQ(e.t.topo->faces.size(), 2);
    // A triangle list became a strip (corners written 3 + 1 + 3 times), joined onto the
    // primitive's mesh and then onto the group's (3 more each time).
    EXPECT_EQ(e.t.scene->meshes.getValue(0)->vertices.size(), 7u + 3u + 3u);
}

// Deferred meshes: the export document holds them empty, with the same tables and runtime
// rows, and the builder makes each when asked for, equal to the mesh stored without deferring.
TEST(MeshRegrouping, DeferredMeshesAreMadeWhenAskedForAsTheStoredOnes)
{
    for (const GeometryForm form : {GeometryForm::Records, GeometryForm::Buffers}) {
        DocumentBuilder b(form);
        const int root = b.addNode(L"Root");
        const int red = b.addMaterial(1, 0, 0), blue = b.addMaterial(0, 0, 1);
        const int part = b.addNode(L"Part", root);
        b.addTriangleStrip(part, stripOf(5), -1, red);
        b.addTriangleStrip(part, stripOf(6, 3.0f), -1, blue);
        // The list has the red material of the first strip, so it joins that group and the count
        // of three meshes holds for both forms: red and blue under Part, blue under Other.
        if (form == GeometryForm::Buffers)   // record meshes are strips only
            b.addTriangles(part, kTriangle, -1, red);
        const int other = b.addNode(L"Other", root);
        b.addTriangleStrip(other, stripOf(4, 9.0f), -1, blue);
        const bvxtest::TestDocument d = b.build();

        const Exported stored = exportOf(d);
        bvxpkg::ExportOptions options;
        options.deferMeshes = true;
        // The builder is kept as a local here, unlike in exportOf(), because mesh() is asked for
        // the geometry after build() has returned.
        bvxpkg::ExportDocumentBuilder deferred(documentOf(d), options);
        const auto doc = deferred.build();
        const bvxpkg::DocumentTables t = bvxpkg::DocumentTables::of(*doc);
        // Both counts are fixed before the loop, which reads the two documents with the same k.
        ASSERT_EQ(t.scene->meshes.size(), stored.t.scene->meshes.size());
        ASSERT_EQ(t.scene->meshes.size(), 3);
        EXPECT_EQ(t.rt->mesh.rows.size(), stored.t.rt->mesh.rows.size());
        for (int k = 0; k < t.scene->meshes.size(); ++k) {
            EXPECT_TRUE(t.scene->meshes.getValue(k)->vertices.empty());
            EXPECT_EQ(t.scene->meshMaterial.getValue(k), stored.t.scene->meshMaterial.getValue(k));
            const auto made = deferred.mesh(k);
            const auto& want = stored.t.scene->meshes.getValue(k)->vertices;
            ASSERT_TRUE(made);
            // The size is asserted first because the loop below indexes both vertex arrays up to
            // want.size().
            ASSERT_EQ(made->vertices.size(), want.size()) << k;
            for (std::size_t v = 0; v < want.size(); ++v)
                for (unsigned char c = 0; c < 3; ++c) {
                    EXPECT_EQ(made->vertices[v].position[c], want[v].position[c]) << k << " " << v;
                    EXPECT_EQ(made->vertices[v].normal[c], want[v].normal[c]) << k << " " << v;
                }
        }
        // With three meshes the valid keys are 0 to 2, so these are the nearest keys outside on
        // either side; they give an empty result.
        EXPECT_FALSE(deferred.mesh(-1));
        EXPECT_FALSE(deferred.mesh(3));
    }
}

TEST(MeshRegrouping, ABlockPrimitiveWithoutMaterialGetsTheDefaultMaterialOnce)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.addMaterial(1, 0, 0);
    b.addTriangles(root, kTriangle);
    const int second = b.addNode(L"Second", root);
    b.addTriangles(second, kTriangle);
    auto doc = b.build();
    // Clearing the column leaves the primitives without a material row at all, which is a
    // different case from a row that holds -1.
    doc.res->meshMaterial.clear();
    const Exported e = exportOf(doc);
    // The one source material keeps key 0 and the default is appended as key 1. Two primitives
    // need it, so a count of 3 would mean it had been added once per primitive.
    ASSERT_EQ(e.t.scene->meshMaterials.size(), 2);
    EXPECT_FLOAT_EQ(e.t.scene->meshMaterials.getValue(1).diffuse[0], 0.5f);
    EXPECT_EQ(e.t.scene->meshMaterial.getValue(0), 1);
    EXPECT_EQ(e.t.scene->meshMaterial.getValue(1), 1);
}

TEST(MeshRegrouping, PrimitivesWithKeysOutsideTheirColumnsAreLeftOut)
{
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int red = b.addMaterial(1, 0, 0);
    b.addTriangleStrip(root, stripOf(4), -1, red);
    const int badMaterial = b.addTriangleStrip(root, stripOf(4), -1, red);
    auto doc = b.build();
    // Material 7 does not exist, as red is the one material added. Each of the three bad keys
    // points past the end of its column, and the export is expected to drop the primitive instead
    // of reading there, which leaves no mesh at all.
    doc.scene->meshMaterial.setValue(badMaterial, 7);
    doc.topo->nodeMeshes.addChild(root, 99); // no such mesh
    doc.scene->meshTexture.insert(0, 3, -1); // no such texture: the first strip goes too
    const Exported e = exportOf(doc);
    EXPECT_EQ(e.t.scene->meshes.size(), 0);
    EXPECT_TRUE(list(e.t.topo->nodeMeshes, 0).empty());
}

TEST(MeshRegrouping, PmiMeshesAreCarriedOverByKindAndOption)
{
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const auto doc0 = b.build();
    // One mesh record is listed by six PMIs of different kinds, so what differs in the export can
    // come from the kind alone. Kinds 13 to 16 lose their mesh, while 0 and 20 each get a row of
    // their own, 0 and 1, for the same record.
    auto mesh = std::make_shared<bvxsg::Mesh>();
    mesh->vertices.resize(3);
    const int m = doc0.scene->meshes.insert(mesh);
    std::vector<int> pmis;
    for (int kind : {0, 13, 14, 15, 16, 20}) {
        const int p = doc0.pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(kind)));
        doc0.pmi->nodePmis.addChild(root, p);
        doc0.pmi->pmiMeshes.addChild(p, m);
        pmis.push_back(p);
    }
    const Exported e = exportOf(doc0);
    EXPECT_EQ(e.t.scene->meshes.size(), 2);
    // The source keys in pmis are used on the export table as they are: PMI records keep their
    // numbers, unlike nodes and meshes.
    EXPECT_EQ(list(e.t.pmi->pmiMeshes, pmis[0]), std::vector<int>({0}));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(list(e.t.pmi->pmiMeshes, pmis[static_cast<std::size_t>(i)]).empty()) << i;
    EXPECT_EQ(list(e.t.pmi->pmiMeshes, pmis[5]), std::vector<int>({1}));
    EXPECT_EQ(e.t.scene->meshes.getValue(0), mesh); // the source's own record, shared
    EXPECT_TRUE(list(e.t.topo->nodeMeshes, 0).empty());

    bvxpkg::ExportOptions noPmi;
    noPmi.exportPmi = false;
    const Exported off = exportOf(doc0, noPmi);
    EXPECT_EQ(off.t.scene->meshes.size(), 0);
    for (int p : pmis)
        EXPECT_TRUE(list(off.t.pmi->pmiMeshes, p).empty());
}

// ---------------------------------------------------------------- walk

TEST(ExportWalk, NodesAreRenumberedInPreOrderAndHiddenSubtreesPruned)
{
    // exportToSource gives the source node behind each export key, and tree gives the children of
    // each export node in export keys. With everything shown, the walk 0, 2, 3, 1, 4 turns source
    // 2 into key 1 and source 1 into key 3, so the root lists {1, 3}.
    struct Case {
        const char* name;
        bool exportHidden;
        std::vector<int> hidden;
        std::vector<int> exportToSource;
        std::vector<std::vector<int>> tree;
    };
    // Source: root 0 lists 2 before 1; 3 lies below 2, 4 below 1. Keys are not in pre-order.
    const std::vector<Case> cases = {
        {"everything shown", false, {}, {0, 2, 3, 1, 4}, {{1, 3}, {2}, {}, {4}, {}}},
        {"a hidden parent takes its shown child along", false, {2}, {0, 1, 4}, {{1}, {2}, {}}},
        {"a hidden leaf", false, {4}, {0, 2, 3, 1}, {{1, 3}, {2}, {}, {}}},
        {"hidden nodes exported on request", true, {2, 4}, {0, 2, 3, 1, 4}, {{1, 3}, {2}, {}, {4}, {}}},
        {"a hidden root", false, {0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentBuilder b(GeometryForm::Records);
        const int root = b.addNode(L"Root");
        // Both are added without a parent and then attached in reverse, so that the child order
        // differs from the key order.
        const int n1 = b.addNode(L"N1");
        const int n2 = b.addNode(L"N2");
        b.doc().topo->nodeTree.addChild(root, n2);
        b.doc().topo->nodeTree.addChild(root, n1);
        b.addNode(L"N3", n2);
        b.addNode(L"N4", n1);
        // Each node is moved along x by its own source key, a mark that shows below whether the
        // transform travelled with its node.
        for (int n = 0; n <= 4; ++n)
            b.setTranslation(n, static_cast<float>(n), 0, 0);
        const auto doc = b.build();
        for (int h : c.hidden)
            hide(doc, h);
        bvxpkg::ExportOptions options;
        options.exportHidden = c.exportHidden;
        const Exported e = exportOf(doc, options);

        EXPECT_EQ(e.nodes.exportToSource, c.exportToSource);
        EXPECT_EQ(e.empty, c.exportToSource.empty());
        const int n = static_cast<int>(c.exportToSource.size());
        ASSERT_EQ(e.t.topo->nodes.size(), n);
        EXPECT_EQ(e.t.scene->transforms.size(), n);
        EXPECT_EQ(e.t.scene->boxes.size(), n);
        for (int k = 0; k < n; ++k) {
            const int source = c.exportToSource[static_cast<std::size_t>(k)];
            EXPECT_EQ(e.t.topo->nodeTransform.getValue(k), k);
            EXPECT_EQ(e.t.topo->nodeBox.getValue(k), k);
            EXPECT_EQ(list(e.t.topo->nodeTree, k), c.tree[static_cast<std::size_t>(k)]) << "node " << k;
            EXPECT_FLOAT_EQ(e.t.scene->transforms.getValue(k).matrix[12], static_cast<float>(source));
            EXPECT_EQ(std::wstring(e.t.topo->nodes.getValue(k).name()),
                      std::wstring(doc.topo->nodes.getValue(source).name()));
            // The reverse lookup has a single answer here because each node hangs below one
            // parent.
            EXPECT_EQ(e.nodes.firstExportKey(source), k);
        }
        if (n == 0) {
            EXPECT_EQ(e.t.rt->mesh.rows.size(), 0);
        }
    }
}

TEST(ExportWalk, ANodeUnderTwoParentsIsExportedTwiceWithSharedMeshes)
{
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int left = b.addNode(L"Left", root);
    const int right = b.addNode(L"Right", root);
    const int part = b.addNode(L"Part", left);
    b.doc().topo->nodeTree.addChild(right, part);
    b.addTriangleStrip(part, stripOf(4), -1, b.addMaterial(1, 0, 0));
    const Exported e = exportOf(b.build());
    // Part appears at export keys 2 and 4, once below Left (1) and once below Right (3). The node
    // is doubled, but its mesh is stored once and listed by both copies.
    EXPECT_EQ(e.nodes.exportToSource, std::vector<int>({root, left, part, right, part}));
    EXPECT_EQ(e.nodes.exportKeys(part), std::vector<int>({2, 4}));
    EXPECT_EQ(list(e.t.topo->nodeTree, 3), std::vector<int>({4}));
    EXPECT_EQ(e.t.scene->meshes.size(), 1);
    EXPECT_EQ(list(e.t.topo->nodeMeshes, 2), std::vector<int>({0}));
    EXPECT_EQ(list(e.t.topo->nodeMeshes, 4), std::vector<int>({0}));
    EXPECT_EQ(e.t.rt->mesh.rows.size(), 2); // placed once under each parent
}

TEST(ExportWalk, ACycleEndsTheWalkAndANodeBeyondTheBitsCountsAsShown)
{
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int a = b.addNode(L"A", root);
    const int c = b.addNode(L"C", a);
    b.doc().topo->nodeTree.addChild(c, a);  // a cycle: A below its own child
    b.doc().topo->nodeTree.addChild(c, 42); // no such node
    const auto doc = b.build();
    // The two bits cover Root and A, with keys 0 and 1; C has key 2. The export runs with
    // exportHidden off, so that the bits matter.
    doc.rt->visibility.nodeVisible.assign(2, true); // no bit for C
    const Exported e = exportOf(doc, shownOnly());
    EXPECT_EQ(e.nodes.exportToSource, std::vector<int>({root, a, c}));
    // C lists A and the missing node 42 in the source. Neither may become a child: the first would
    // repeat without end, and the second has no record to export.
    EXPECT_EQ(list(e.t.topo->nodeTree, 2), std::vector<int>());
}

// ---------------------------------------------------------------- tables carried over

TEST(ExportTables, ResourcesAndPmiTablesAreCopiedByFormAndOption)
{
    for (GeometryForm form : {GeometryForm::Records, GeometryForm::Buffers}) {
        DocumentBuilder b(form);
        const int root = b.addNode(L"Root");
        b.addMaterial(1, 0, 0);
        b.addLineMaterial(0, 0, 1);
        b.addText(root, L"label");
        const int note = b.addNote(root, L"note");
        b.addView(root, L"View", {note}, {root});
        const auto doc = b.build();
        struct Case {
            bool pmi, views;
        };
        // All four combinations are tried because the two options must not affect each other: with
        // PMI off and views on, the view stays and still lists its node, although the note it
        // shows is gone.
        for (const Case c : {Case{true, true}, Case{false, false}, Case{false, true}, Case{true, false}}) {
            SCOPED_TRACE(testing::Message() << (form == GeometryForm::Records ? "records" : "buffers")
                                            << " pmi " << c.pmi << " views " << c.views);
            bvxpkg::ExportOptions options;
            options.exportPmi = c.pmi;
            options.exportModelViews = c.views;
            const Exported e = exportOf(doc, options);
            EXPECT_EQ(e.t.scene->meshMaterials.size(), 1);
            EXPECT_EQ(e.t.scene->polylineMaterials.size(), 1);
            EXPECT_EQ(e.t.scene->texts.size(), 1);
            EXPECT_EQ(e.t.scene->fonts.size(), 1);
            // Only a mesh document carries its font-to-text lists over.
            bool fontTexts = false;
            // Counts non-empty lists instead of rows, since a row may be present with nothing in
            // it.
            for (const auto& texts : e.t.scene->fontTexts)
                fontTexts = fontTexts || !texts.empty();
            EXPECT_EQ(fontTexts, form == GeometryForm::Records);
            EXPECT_EQ(e.t.pmi->pmis.size(), c.pmi ? 1 : 0);
            EXPECT_EQ(e.t.pmi->views.size(), c.views ? 1 : 0);
            EXPECT_EQ(list(e.t.pmi->viewNodes, 0).size(), c.views ? 1u : 0u);
            // Holds for both forms: a source in buffer form is also exported as records, without a
            // resource table.
            EXPECT_FALSE(e.t.res);
            EXPECT_FALSE(e.t.info);
        }
    }
}
