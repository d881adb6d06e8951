#include "data/BBox.h"
#include "data/ExtFile.h"
#include "data/Font.h"
#include "data/Hole.h"
#include "data/IndexInfo.h"
#include "data/Materials.h"
#include "data/Mesh.h"
#include "data/Node.h"
#include "data/Polyline.h"
#include "data/PrimitiveInfo.h"
#include "data/SCScene2D.h"
#include "data/Text.h"
#include "data/TopologyRecords.h"
#include "data/Transform.h"
#include "data/VertexInfo.h"
#include "data/VertexLayouts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

bool isIdentity(const bvxmath::Tuple<float, 16>& m)
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
            return false;
    return true;
}

bool isZero(const bvxmath::Tuple<float, 4>& c)
{
    return c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0;
}

} // namespace

TEST(Records, Defaults)
{
    bvxsg::BBox box;
    EXPECT_FALSE(box.valid);
    bvxsg::BBox copy = box;
    EXPECT_FALSE(copy.valid);
    EXPECT_EQ(copy.max[2], 0.0f);

    bvxsg::MMaterial m;
    EXPECT_TRUE(isZero(m.ambient) && isZero(m.diffuse) && isZero(m.specular) && isZero(m.emission));
    EXPECT_EQ(m.shininess, 30.0f);
    EXPECT_FALSE(m.frontOffset);
    bvxsg::PLMaterial pl;
    EXPECT_EQ(pl.size, 1.0f);
    EXPECT_TRUE(isZero(pl.color));
    EXPECT_FALSE(pl.polygonOffset);

    bvxsg::Font font;
    EXPECT_EQ(font.size, 10);
    EXPECT_EQ(font.charSet, 0);
    EXPECT_EQ(font.attributes, 0);
    ASSERT_NE(font.name(), nullptr);
    EXPECT_STREQ(font.name(), L"");
    EXPECT_STREQ(font.path(), L"");

    bvxsg::Text text;
    EXPECT_TRUE(isIdentity(text.placement));
    EXPECT_EQ(text.origin[0], 0.0f);
    EXPECT_EQ(text.width, 0.0f);
    EXPECT_EQ(text.height, 0.0f);
    EXPECT_EQ(text.flags, 0);
    EXPECT_EQ(text.length(), 0);
    EXPECT_STREQ(text.get(), L"");

    bvxsg::Node node;
    EXPECT_EQ(node.id, -1);
    EXPECT_FALSE(node.isInstance);
    EXPECT_EQ(node.prototypeId, -1);
    EXPECT_STREQ(node.name(), L"");

    EXPECT_EQ(bvxsg::Edge().kind, -1);
    EXPECT_EQ(bvxsg::Edge().id, -1);
    EXPECT_FALSE(bvxsg::Face().planar);
    EXPECT_EQ(bvxsg::Curve().id, -1);
    EXPECT_EQ(bvxsg::Surface().id, -1);
    EXPECT_EQ(bvxsg::Vertex().id, -1);

    bvxsg::Transform t;
    EXPECT_TRUE(isIdentity(t.matrix));
    EXPECT_FALSE(t.isSet);
    bvxsg::ExtFile ext;
    EXPECT_TRUE(ext.path.empty());
    EXPECT_EQ(ext.status, 0);
    EXPECT_EQ(sizeof(bvxsg::ExtFile::EFStatus), 4u);

    bvxsg::Hole hole(bvxmath::Tuple<float, 3>(1, 2, 3), bvxmath::Tuple<float, 3>(0, 0, 1), 2.5f);
    EXPECT_EQ(hole.position[1], 2.0f);
    EXPECT_EQ(hole.size, 2.5f);
    EXPECT_EQ(bvxsg::Hole().size, 0.0f);
}

TEST(Records, SettersAcceptTheirOwnStringsAndNull)
{
    bvxsg::Text text;
    text.set(L"hello");
    text.set(text.get());
    EXPECT_STREQ(text.get(), L"hello");
    EXPECT_EQ(text.length(), 5);
    text.set(nullptr);
    EXPECT_EQ(text.length(), 0);

    bvxsg::Font font;
    font.setName(L"Arial");
    font.setName(font.name());
    font.setPath(L"/fonts/a.ttf");
    EXPECT_STREQ(font.name(), L"Arial");
    EXPECT_STREQ(font.path(), L"/fonts/a.ttf");
    bvxsg::Font copy = font;
    font.setName(L"Other");
    EXPECT_STREQ(copy.name(), L"Arial");

    bvxsg::Node node;
    node.setName(L"Part");
    node.setName(node.name());
    EXPECT_STREQ(node.name(), L"Part");
}

TEST(GeometryRecords, VertexLayoutsHaveTheirFloatOffsets)
{
    EXPECT_EQ(offsetof(bvxsg::VN, normal), 3 * sizeof(float));
    EXPECT_EQ(offsetof(bvxsg::VNC, color), 6 * sizeof(float));
    EXPECT_EQ(offsetof(bvxsg::VNT, texCoord), 6 * sizeof(float));
    EXPECT_EQ(offsetof(bvxsg::NV, position), 3 * sizeof(float));
    EXPECT_EQ(offsetof(bvxsg::CNV, normal), 4 * sizeof(float));
    EXPECT_EQ(offsetof(bvxsg::CNV, position), 7 * sizeof(float));
    EXPECT_EQ(sizeof(bvxsg::CNV), 10 * sizeof(float));
    EXPECT_EQ(offsetof(bvxsg::TNV, normal), 2 * sizeof(float));
    EXPECT_EQ(offsetof(bvxsg::TNV, position), 5 * sizeof(float));
    EXPECT_EQ(sizeof(bvxsg::TNV), 8 * sizeof(float));
    EXPECT_EQ(bvxsg::VertexInfo::floatsPerVertex(bvxsg::VertexInfo::CONTENT_CNV), 10);
    EXPECT_EQ(bvxsg::VertexInfo::floatsPerVertex(bvxsg::VertexInfo::CONTENT_V), 3);
}

TEST(GeometryRecords, BuffersAreSharedByCopies)
{
    bvxsg::VertexInfo empty;
    EXPECT_EQ(empty.type, 1);
    EXPECT_EQ(empty.count, 0);
    EXPECT_FALSE(empty.data);

    bvxsg::VertexInfo copy;
    {
        bvxsg::VertexInfo filled;
        filled.count = 2;
        filled.data.reset(new float[12]{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        copy = filled;
        EXPECT_EQ(copy.data.get(), filled.data.get());
    }
    EXPECT_EQ(copy.data[11], 12.0f);   // the first record is gone, the array is not

    bvxsg::IndexInfo indices;
    EXPECT_EQ(indices.count, 0);
    EXPECT_FALSE(indices.data);

    bvxsg::PrimitiveInfo prim;
    EXPECT_EQ(prim.mode, -1);
    EXPECT_EQ(prim.first, 0);
    EXPECT_EQ(prim.count, 0);
    EXPECT_EQ(prim.flags, 0);
    EXPECT_EQ(prim.origin[2], 0.0f);

    bvxsg::Mesh mesh;
    EXPECT_TRUE(mesh.vertices.empty() && mesh.colorVertices.empty() && mesh.textureVertices.empty());
    bvxsg::Polyline line;
    EXPECT_TRUE(line.points.empty() && line.starts.empty());
}

TEST(Scene2D, DefaultsAndClearAll)
{
    bvx2d::SCScene2D scene;
    EXPECT_EQ(scene.type(), 25);
    EXPECT_TRUE(scene.sheets.empty());
    EXPECT_EQ(scene.maxSheetSize, -1.0f);

    bvx2d::Sheet sheet;
    EXPECT_EQ(sheet.name, L" ");
    EXPECT_DOUBLE_EQ(sheet.sheetFactor, 0.001);
    EXPECT_EQ(sheet.frameColor[3], 1.0f);
    EXPECT_EQ(sheet.frameColor[0], 0.0f);
    EXPECT_FALSE(sheet.bounds.valid);
    EXPECT_EQ(bvx2d::View().name, L" ");
    EXPECT_EQ(bvx2d::Entity().kind, -1);
    EXPECT_EQ(bvx2d::Entity().lineWidth, 1.0);
    EXPECT_EQ(bvx2d::IndicesInfo().count, 0);

    scene.sheets.push_back(sheet);
    scene.entityColorIndex.insert(3);
    scene.maxSheetSize = 40.0f;
    bvx2d::SCScene2D copy = scene;
    EXPECT_EQ(copy.sheets.size(), 1u);
    EXPECT_EQ(copy.type(), 25);
    scene.clearAll();
    EXPECT_TRUE(scene.sheets.empty());
    EXPECT_EQ(scene.entityColorIndex.size(), 0);
    EXPECT_EQ(scene.maxSheetSize, -1.0f);
    EXPECT_EQ(scene.type(), 25);
}
