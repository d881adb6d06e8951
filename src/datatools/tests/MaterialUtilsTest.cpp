/*
 * Checks the material helpers against small hand-built scenes. Material comparison works within a
 * tolerance, and getMaterialId builds on that kind of match: it returns the index of an equal
 * entry or appends a new one. The default values and the appearance lookup are checked as well.
 * The appearance lookup reads parallel columns that must be filled in step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/Layer.h"
#include "data/Materials.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "datatools/MaterialEqualTo.h"
#include "datatools/MaterialUtils.h"

using bvxsgutils::MaterialUtils;

namespace {

// Starting from the defaults makes two results differ in the first diffuse component alone, so a
// comparison or lookup is decided by that value.
bvxsg::MMaterial grey(float red = 0.5f)
{
    bvxsg::MMaterial m;
    MaterialUtils::setDefault(&m);
    m.diffuse[0] = red;
    return m;
}

} // namespace

TEST(MaterialEqualTo, Tolerances)
{
    const bvxsgutils::MMaterialEqualTo meq(0.001f);
    bvxsg::MMaterial a = grey(0.5f);
    // With a tolerance of 0.001, a difference of 0.0005 still counts as equal and one of 0.002
    // does not.
    EXPECT_TRUE(meq(a, grey(0.5005f)));
    EXPECT_FALSE(meq(a, grey(0.502f)));
    bvxsg::MMaterial offset = a;
    offset.frontOffset = true;
    EXPECT_TRUE(meq(a, offset));   // frontOffset is not compared
    bvxsg::MMaterial shiny = a;
    shiny.shininess += 0.01f;
    EXPECT_FALSE(meq(a, shiny));

    const bvxsgutils::PLMaterialEqualTo peq(0.001f);
    bvxsg::PLMaterial p;
    bvxsg::PLMaterial q = p;
    q.polygonOffset = true;
    EXPECT_FALSE(peq(p, q));
    q = p;
    q.size += 0.0009f;
    EXPECT_TRUE(peq(p, q));
    // Adds to the 0.0009 already there, so the sizes now differ by about 0.0109, well over the
    // tolerance.
    q.size += 0.01f;
    EXPECT_FALSE(peq(p, q));

    bvxsg::Layer layer;
    layer.name = L"Top";
    EXPECT_TRUE(bvxsgutils::LayerEqualTo(L"Top")(layer));
    EXPECT_FALSE(bvxsgutils::LayerEqualTo(L"top")(layer));
    EXPECT_FALSE(bvxsgutils::LayerEqualTo(L"To")(layer));
}

TEST(MaterialUtils, GetMaterialIdReusesTheFirstEqual)
{
    auto scene = std::make_shared<bvxsg::SCScene>();
    EXPECT_EQ(MaterialUtils::getMaterialId(scene, grey(0.1f)), 0);   // empty: appended
    EXPECT_EQ(MaterialUtils::getMaterialId(scene, grey(0.2f)), 1);
    EXPECT_EQ(MaterialUtils::getMaterialId(scene, grey(0.3f)), 2);
    // 0.2004 is 0.0004 away from entry 1, so that index comes back and the table stays at three
    // entries.
    EXPECT_EQ(MaterialUtils::getMaterialId(scene, grey(0.2004f)), 1);
    EXPECT_EQ(scene->meshMaterials.size(), 3);

    auto res = std::make_shared<bvxsg::SCSceneRes>();
    bvxsg::PLMaterial line;
    MaterialUtils::setDefault(&line);
    EXPECT_EQ(MaterialUtils::getMaterialId(res, line), 0);
    EXPECT_EQ(MaterialUtils::getMaterialId(res, line), 0);
    line.polygonOffset = true;
    EXPECT_EQ(MaterialUtils::getMaterialId(res, line), 1);
    EXPECT_EQ(MaterialUtils::getMaterialId(res, grey()), 0);   // mesh materials are separate
}

TEST(MaterialUtils, Defaults)
{
    bvxsg::MMaterial m;
    // Filled beforehand with values unlike the defaults, to show that setDefault leaves ambient
    // alone.
    m.ambient = bvxmath::Tuple<float, 4>(0.1f, 0.2f, 0.3f, 0.4f);
    MaterialUtils::setDefault(&m);
    EXPECT_FLOAT_EQ(m.diffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(m.diffuse[3], 1.0f);
    EXPECT_FLOAT_EQ(m.specular[1], 0.3f);
    EXPECT_FLOAT_EQ(m.shininess, 30.0f);
    EXPECT_FLOAT_EQ(m.ambient[2], 0.3f);   // kept

    bvxsg::PLMaterial p;
    // Set to true first, so the check below proves that setDefault clears it.
    p.polygonOffset = true;
    MaterialUtils::setDefault(&p);
    EXPECT_FLOAT_EQ(p.size, 1.5f);
    EXPECT_FLOAT_EQ(p.color[3], 1.0f);
    EXPECT_FLOAT_EQ(p.color[0], 0.0f);
    EXPECT_FALSE(p.polygonOffset);
}

TEST(MaterialUtils, FindAppearanceAnswersTheLowerKey)
{
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    EXPECT_EQ(MaterialUtils::findAppearance(rt, 0, -1, -1), -1);
    // Columns are material, texture and third key. Rows 1 and 2 are identical on purpose, so the
    // search has to choose between them.
    const int rows[][3] = {{2, -1, -1}, {0, 3, -1}, {0, 3, -1}};
    for (const auto& r : rows) {
        rt->appearance.materials.insert(r[0]);
        rt->appearance.textures.insert(r[1]);
        rt->appearance.thirdKeys.insert(r[2]);
        rt->appearance.transparent.insert(0);
    }
    EXPECT_EQ(MaterialUtils::findAppearance(rt, 0, 3, -1), 1);
    EXPECT_EQ(MaterialUtils::findAppearance(rt, 2, -1, -1), 0);
    // Material 2 is in row 0 and texture 3 in rows 1 and 2, but no single row has both.
    EXPECT_EQ(MaterialUtils::findAppearance(rt, 2, 3, -1), -1);
}
