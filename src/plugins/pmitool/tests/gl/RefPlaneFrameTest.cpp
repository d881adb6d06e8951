// The reference-plane renderer on the headless context: a reference plane is drawn in the
// configured colour with alpha 1 - transparency over what the view drew, even when its own
// material is opaque; a hidden one, a dimension and the model's own rows are not drawn by it,
// and the view's drawn bits are as they were after the pass.
#include "RefPlanes.h"

#include "data/Materials.h"
#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "framework/IDocument.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/gl/GLTest.h"

#include <GL/gl.h>

namespace {

// A square facing +z from (x0, y0) to (x1, y1).
class Square : public bvxgl::IRenderer
{
public:
    Square(float x0, float y0, float x1, float y1) : m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1) {}
    void render() const override
    {
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex3f(m_x0, m_y0, 0);
        glVertex3f(m_x1, m_y0, 0);
        glVertex3f(m_x1, m_y1, 0);
        glVertex3f(m_x0, m_y1, 0);
        glEnd();
    }

private:
    float m_x0, m_y0, m_x1, m_y1;
};

class RefPlaneFrame : public bvxtest::GLTest
{
protected:
    RefPlaneFrame() : GLTest(100, 100) {}

    void SetUp() override
    {
        GLTest::SetUp();
        document = std::make_shared<bvx::DocumentImpl>();
        auto renderer = std::make_shared<bvxgl::SCRenderer>();
        renderer->camera = std::make_shared<bvxgl::Camera>();
        document->setSchema(renderer->type(), renderer);
        auto scene = std::make_shared<bvxsg::SCScene>();
        bvxsg::MMaterial blue;
        blue.diffuse = bvxmath::Tuple<float, 4>(0, 0, 1, 0.5f);
        scene->meshMaterials.insert(blue);
        document->setSchema(scene->type(), scene);
        pmi = std::make_shared<bvxsg::SCPmi>();
        pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_REFERENCE_PLANE));
        pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_MEASURE));
        document->setSchema(pmi->type(), pmi);
        rt = std::make_shared<bvxsg::SCSceneRT>();
        rt->visibility.pmiVisible = {true, true};
        // The planes' own material is opaque.
        rt->appearance.materials.insert(0);
        rt->appearance.transparent.insert(0);
        auto strip = std::make_shared<bvxgl::SCStripRenderer>();
        // Row 0: the model, left third; row 1: the reference plane, middle; row 2: a dimension,
        // right third.
        const struct { int pmi; float x0, x1; } rows[] = {{-1, -1.0f, -0.33f}, {0, -0.33f, 0.33f}, {1, 0.33f, 1.0f}};
        for (int r = 0; r < 3; ++r) {
            strip->meshRenderers.push_back(std::make_shared<Square>(rows[r].x0, -1.0f, rows[r].x1, 1.0f));
            const int i = rt->mesh.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), r));
            rt->mesh.rowFlags.insert(i, r == 0 ? bvxsg::ROW_DRAWN : 0, 0);
            rt->mesh.rowKeys1.insert(i, -1, -1);
            rt->mesh.rowKeys2.insert(i, rows[r].pmi, -1);
            rt->mesh.rowKeys5.insert(i, 0, -1);
            rt->mesh.drawOrder.insert(i);
        }
        document->setSchema(rt->type(), rt);
        document->setSchema(strip->type(), strip);
        settings = std::make_shared<bvxpmi::PMISettings>();
        settings->refPlaneColor = bvxmath::Tuple<float, 4>(1, 0, 0, 1);
        settings->refPlaneTransparency = 0.25f;
    }

    void draw()
    {
        clear();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const float ambient[] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        bvxpmi::RefPlaneRenderer(document, settings).render();
        glDisable(GL_LIGHTING);
        glFinish();
    }

    std::shared_ptr<bvx::DocumentImpl> document;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<bvxpmi::PMISettings> settings;
};

} // namespace

TEST_F(RefPlaneFrame, TheReferencePlaneIsDrawnInTheSettingsColour)
{
    const std::vector<unsigned char> flags(rt->mesh.rowFlags.begin(), rt->mesh.rowFlags.end());
    draw();
    const auto model = pixel(15, 50), plane = pixel(50, 50), dimension = pixel(85, 50);
    // Red at alpha 0.75 over the black background, none of the material's blue.
    EXPECT_GT(plane[0], 150) << int(plane[0]);
    EXPECT_LT(plane[0], 215) << int(plane[0]);
    EXPECT_LT(plane[2], 20);
    EXPECT_EQ(model[0] + model[1] + model[2], 0) << "the model's rows are the view's";
    EXPECT_EQ(dimension[0] + dimension[1] + dimension[2], 0) << "a dimension keeps its own colour";
    EXPECT_EQ(std::vector<unsigned char>(rt->mesh.rowFlags.begin(), rt->mesh.rowFlags.end()), flags)
        << "the view's drawn bits changed";
    saveFrame("refplane_drawn");

    // Opaque at transparency 0.
    settings->refPlaneTransparency = 0.0f;
    draw();
    EXPECT_GT(pixel(50, 50)[0], 240);

    // Hidden, it is not drawn.
    rt->visibility.pmiVisible[0] = false;
    draw();
    EXPECT_EQ(countDiffering({0, 0, 0}), 0);
}
