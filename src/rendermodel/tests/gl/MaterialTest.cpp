// Material appliers and the per-pair material and appearance functors: the GL state they set
// and leave.
#include "data/Materials.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "rendermodel/LeafRenderers.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/PairRenderers.h"
#include "testsupport/gl/GLTest.h"

#include <GL/glew.h>

namespace {

using bvxmath::Tuple;

Tuple<float, 4> material(GLenum which)
{
    Tuple<float, 4> v;
    glGetMaterialfv(GL_FRONT, which, v.data());
    return v;
}

class MaterialTest : public bvxtest::GLTest
{
};

TEST_F(MaterialTest, AppliersSetBothFacesAndSwitchColourMaterialOff)
{
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_EMISSION);
    const Tuple<float, 4> colour(0.2f, 0.4f, 0.6f, 1.0f);
    bvxgl::MaterialRenderer lit(colour, false);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint parameter = 0;
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
    EXPECT_EQ(parameter, GL_AMBIENT_AND_DIFFUSE);
    EXPECT_FLOAT_EQ(material(GL_DIFFUSE)[1], 0.4f);
    EXPECT_FLOAT_EQ(material(GL_SPECULAR)[2], 0.6f);
    EXPECT_FLOAT_EQ(material(GL_EMISSION)[0], 0.0f);

    bvxgl::PLMaterialRenderer unlit(colour, false);
    EXPECT_FLOAT_EQ(material(GL_DIFFUSE)[1], 0.0f);
    EXPECT_FLOAT_EQ(material(GL_EMISSION)[2], 0.6f);
    float back[4] = {};
    glGetMaterialfv(GL_BACK, GL_EMISSION, back);
    EXPECT_FLOAT_EQ(back[2], 0.6f);
}

TEST_F(MaterialTest, MeshMaterialOffsetsAndPolylineMaterialSizes)
{
    bvxsg::MMaterial mesh;
    mesh.shininess = 12.0f;
    mesh.frontOffset = true;
    glDisable(GL_POLYGON_OFFSET_FILL);
    { bvxgl::MMaterialRenderer apply(mesh); }
    float factor = 0, units = 0, shininess = 0;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(factor, -1.0f);
    EXPECT_EQ(units, 1.0f);
    EXPECT_EQ(shininess, 12.0f);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));   // left as it was
    mesh.frontOffset = false;
    { bvxgl::MMaterialRenderer apply(mesh); }
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    EXPECT_EQ(factor, 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));

    bvxsg::PLMaterial line;
    line.size = 4.0f;
    line.color = Tuple<float, 4>(1, 0.5f, 0, 1);
    { bvxgl::PLMaterialRenderer apply(line); }
    float width = 0, point = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &point);
    EXPECT_EQ(width, 4.0f);
    EXPECT_EQ(point, 4.0f);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_FLOAT_EQ(material(GL_EMISSION)[1], 0.5f);
}

TEST_F(MaterialTest, PairMaterialAppliesOnlyWhenTheMaterialChanges)
{
    bvxsg::Container<int, bvxsg::PLMaterial> materials;
    bvxsg::PLMaterial a, b;
    a.size = 2.0f;
    b.size = 5.0f;
    materials.insert(a);
    materials.insert(b);
    bvxsg::Container<int, int> ofPair;
    for (int m : {0, 0, 1, 1, 0})
        ofPair.insert(m);
    ofPair.insert(7);   // a material key past the column
    bvxgl::PairMaterialRenderer apply(materials, ofPair);
    float width = 0;
    apply(0);
    glLineWidth(9.0f);   // a run of pairs sharing the material applies nothing more
    apply(1);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 9.0f);
    apply(2);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 5.0f);
    apply(4);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
    // Keys outside their columns apply nothing.
    glLineWidth(9.0f);
    for (int pair : {5, 6, -1}) {
        apply(pair);
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 9.0f) << pair;
    }
}

TEST_F(MaterialTest, AppearanceSwitchesBlendingOnAtTheFirstTransparentOne)
{
    auto scene = std::make_shared<bvxsg::SCScene>();
    auto runtime = std::make_shared<bvxsg::SCSceneRT>();
    bvxsg::MMaterial opaque, glass;
    opaque.diffuse = Tuple<float, 4>(1, 0, 0, 1);
    glass.diffuse = Tuple<float, 4>(0, 0, 1, 0.5f);
    scene->meshMaterials.insert(opaque);
    scene->meshMaterials.insert(glass);
    // Appearances: 0 opaque untextured, 1 transparent, 2 opaque with texture 0, 3 a texture
    // key with no renderer, 4 a material past the column.
    const int appearances[][3] = {{0, -1, 0}, {1, -1, 1}, {0, 0, 0}, {0, 7, 0}, {9, -1, 0}};
    for (const auto& a : appearances) {
        runtime->appearance.materials.insert(a[0]);
        runtime->appearance.textures.insert(a[1]);
        runtime->appearance.transparent.insert(a[2]);
    }
    for (int a : {0, 0, 2, 1, 0, 3, 4, 12})   // 12: an appearance past its columns
        runtime->mesh.rowKeys5.insert(a);
    unsigned char pixel[3] = {200, 100, 50};
    const bvxgl::PairAppearanceRenderer::TextureRenderers textures = {
        std::make_shared<bvxgl::TextureRenderer>(1u, 1u, static_cast<unsigned char>(3), pixel)};
    {
        bvxgl::PairAppearanceRenderer apply(scene, runtime, textures);
        apply(0);
        apply(1);
        apply(2);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));   // opaque appearances only so far
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), static_cast<bvxgl::TextureRenderer&>(*textures[0]).texture());
        apply(3);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FLOAT_EQ(material(GL_DIFFUSE)[3], 0.5f);
        apply(4);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));   // stays on for the pass
        EXPECT_FLOAT_EQ(material(GL_DIFFUSE)[0], 1.0f);
        apply(5);   // texture key beyond the list: nothing bound, no crash
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);
        // Keys past their columns switch nothing: the last material stays.
        for (int pair : {6, 7, 8, -1}) {
            apply(pair);
            EXPECT_FLOAT_EQ(material(GL_DIFFUSE)[0], 1.0f) << pair;
        }
    }
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // A pass that never enabled blending leaves an outside blend on.
    glEnable(GL_BLEND);
    {
        bvxgl::PairAppearanceRenderer apply(scene, runtime, textures);
        apply(0);
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

} // namespace
