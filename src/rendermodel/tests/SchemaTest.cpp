// Renderer-side schemas: the factory chain, defaults and what cleanup keeps and drops.
#include "rendermodel/Camera.h"
#include "rendermodel/ClipPlane.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCFactory.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendermodel/Triad.h"

#include "Doubles.h"

#include "data/ChainedFactory.h"
#include "data/IActionFunctor.h"
#include "data/IClipProfiler.h"
#include "data/Polyline.h"
#include "data/SCScene.h"
#include "data/SchemaIds.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace bvxgl;

namespace {

using bvxtest::NullRenderer;

// Canvases that write their name into a shared log when destroyed.
class LoggingCanvas : public bvxtest::StubPickCanvas
{
public:
    LoggingCanvas(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : m_name(std::move(name)), m_log(std::move(log))
    {
    }
    void OnDestroy() override { m_log->push_back(m_name); }

private:
    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_log;
};

typedef bvxtest::OrderManipulator Manip;

class Action : public bvxsg::IActionFunctor
{
public:
    bool execute(const int&) override { return true; }
};

class Callback : public IRenderCallback
{
public:
    void pre(const int&) const override {}
    void post(const int&) const override {}
    bool canCall(const int&, const int&) const override { return true; }
};

// A factory in front of the render data's, as other libraries chain theirs.
class OuterFactory : public bvxsg::ChainedFactory
{
public:
    using ChainedFactory::ChainedFactory;

protected:
    std::shared_ptr<bvxsg::Schema> createOwn(const short& type) override
    {
        return type == 17676 ? std::make_shared<SCRenderer2D>() : nullptr;
    }
};

template <typename T>
void expectMade(bvxsg::IFactory& f, short id)
{
    auto s = f.create(id);
    ASSERT_TRUE(s) << id;
    EXPECT_TRUE(std::dynamic_pointer_cast<T>(s)) << id << " is " << typeid(*s).name();
    EXPECT_EQ(s->type(), id);
    EXPECT_EQ(T::TYPE, id);
}

} // namespace

TEST(SchemaFactory, MakesEveryRendererSchemaByIdAndPassesTheRestOn)
{
    auto f = createFactory();
    expectMade<SCRenderer>(*f, 2);
    expectMade<SCMeasure>(*f, 9);
    expectMade<SCStripRenderer>(*f, 14);
    expectMade<SCListRenderer>(*f, 15);
    expectMade<SCClipping>(*f, 17);
    expectMade<SCTriad>(*f, 21);
    expectMade<SCMarkup>(*f, 23);
    expectMade<bvxsg::SCScene>(*f, 0);  // the scene graph's, through the chain
    for (short id : {short(17676), short(bvxsg::SID_RENDERER_2D), short(18), short(25),
                     short(-1), short(30000)})
        EXPECT_FALSE(f->create(id)) << id;
    // The 2D renderer schema has its own id, free in the one id table.
    EXPECT_EQ(SCRenderer2D().type(), SCRenderer2D::RENDERER_SCHEMA_TYPE);
    EXPECT_EQ(SCRenderer2D::TYPE, SCRenderer2D::RENDERER_SCHEMA_TYPE);
    EXPECT_LT(SCRenderer2D::RENDERER_SCHEMA_TYPE, 17675);

    // Wrapped by another library's factory, both layers answer.
    OuterFactory outer(createFactory());
    expectMade<SCRenderer>(outer, 2);
    EXPECT_TRUE(outer.create(17676));
}

TEST(RendererSchema, StartsEmptyWithRoomForTwoCanvases)
{
    SCRenderer s;
    EXPECT_EQ(s.type(), 2);
    EXPECT_EQ(s.renderMode, -1);
    EXPECT_TRUE(s.drawEnabled);
    EXPECT_FALSE(s.viewMoving);
    EXPECT_FALSE(s.clipPlanePicked);
    EXPECT_FALSE(s.camera || s.cameraRenderer || s.backgroundRenderer || s.axesRenderer ||
                 s.lightsRenderer || s.settings || s.clipPlane || s.extension ||
                 s.renderContext || s.pickCanvas || s.optimizer || s.viewState);
    EXPECT_TRUE(s.preRenderers.empty() && s.postRenderers.empty() && s.manipulators.empty());
    EXPECT_TRUE(s.canvases.empty());
    EXPECT_GE(s.canvases.capacity(), 2u);
}

TEST(RendererSchema, CleanupDestroysCanvasesInOrderThenThePickCanvasAndKeepsTheView)
{
    auto log = std::make_shared<std::vector<std::string>>();
    SCRenderer s;
    s.camera = std::make_shared<Camera>();
    s.cameraRenderer = std::make_shared<NullRenderer>();
    s.backgroundRenderer = std::make_shared<NullRenderer>();
    s.settings = std::make_shared<Settings>();
    s.clipPlane = std::make_shared<ClipPlane>();
    s.auxRenderers.push_back(std::make_shared<NullRenderer>());
    s.textureRenderers.push_back(std::make_shared<NullRenderer>());
    s.manipulators.insert(std::make_shared<Manip>());
    s.canvases.push_back(std::make_shared<LoggingCanvas>("first", log));
    s.canvases.push_back(std::make_shared<LoggingCanvas>("second", log));
    s.pickCanvas = std::make_shared<LoggingCanvas>("pick", log);
    s.optimizer = std::make_shared<Action>();
    s.renderMode = 2;
    s.viewMoving = true;
    s.clipPlanePicked = true;
    std::weak_ptr<ICanvas> first = s.canvases[0];

    s.cleanup();
    EXPECT_EQ(*log, (std::vector<std::string>{"first", "second", "pick"}));
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(s.canvases.empty());
    EXPECT_FALSE(s.pickCanvas || s.optimizer);
    EXPECT_TRUE(s.auxRenderers.empty() && s.textureRenderers.empty() && s.fonts.empty());
    EXPECT_TRUE(s.manipulators.empty());
    EXPECT_FALSE(s.viewMoving);
    // Kept.
    EXPECT_TRUE(s.camera && s.cameraRenderer && s.backgroundRenderer && s.settings &&
                s.clipPlane);
    EXPECT_EQ(s.renderMode, 2);
    EXPECT_TRUE(s.clipPlanePicked);

    // An empty schema: nothing happens, the render mode stays.
    SCRenderer empty;
    empty.cleanup();
    EXPECT_EQ(empty.renderMode, -1);
    EXPECT_TRUE(empty.drawEnabled);
}

TEST(RenderRecords, DefaultsOfSettingsClipPlaneAndClipping)
{
    Settings st;
    EXPECT_NEAR(st.bkgTopColor[0], 0.972549f, 1e-6f);
    EXPECT_NEAR(st.bkgBtmColor[2], 0.223529f, 1e-6f);
    EXPECT_FLOAT_EQ(st.clipPlaneColor[3], 0.3f);
    EXPECT_FLOAT_EQ(st.highlightColor[1], 0.5f);
    EXPECT_EQ(st.index, -1);
    EXPECT_TRUE(st.shadow && st.showOnStartup);
    EXPECT_FALSE(st.shaderLighting);
    Settings copy(st);
    st.highlightColor[0] = 0.0f;
    EXPECT_FLOAT_EQ(copy.highlightColor[0], 1.0f);

    ClipPlane cp;
    EXPECT_FLOAT_EQ(cp.plane[2], 1.0f);
    EXPECT_FLOAT_EQ(cp.plane[3], 0.0f);
    EXPECT_FALSE(cp.firstFlag || cp.secondFlag || cp.thirdFlag);
    EXPECT_FLOAT_EQ(cp.transform[0], 1.0f);
    EXPECT_FLOAT_EQ(cp.transform[12], 0.0f);

    SCClipping c;
    EXPECT_EQ(c.activePlane, -1);
    EXPECT_EQ(c.selectedProfile, -1);
    EXPECT_EQ(c.firstProfileName, -1);
    EXPECT_TRUE(c.clippingOn);
    EXPECT_FALSE(c.cap || c.profile || c.flipped || c.fifthFlag);
    EXPECT_EQ(c.glPlaneIds[0], 0x3000u);
    EXPECT_EQ(c.glPlaneIds[2], 0x3002u);
}

TEST(RenderRecords, CleanupOfListAndClippingSchemasKeepsWhatOutlivesTheModel)
{
    SCListRenderer list;
    auto r = std::make_shared<NullRenderer>();
    for (auto* l : {&list.vertexInfoRenderers, &list.indexInfoRenderers, &list.triangleRenderers,
                    &list.lineRenderers, &list.pointRenderers, &list.textRenderers,
                    &list.textureRenderers})
        l->push_back(r);
    list.triangleCallback = list.lineCallback = list.fourthCallback = list.pointCallback =
        std::make_shared<Callback>();
    list.cleanup();
    EXPECT_TRUE(list.vertexInfoRenderers.empty() && list.textRenderers.empty() &&
                list.triangleRenderers.empty());
    EXPECT_EQ(list.textureRenderers.size(), 1u);
    EXPECT_FALSE(list.triangleCallback || list.lineCallback || list.fourthCallback ||
                 list.pointCallback);

    SCClipping c;
    c.planes.push_back(bvxmath::Tuple<float, 4>(0, 0, 1, 0));
    c.planeRenderers.push_back(r);
    c.planeTypes.push_back(SCClipping::XY);
    c.planeAxes.resize(1);
    c.profilePrimitives.insert(bvxsg::PrimitiveInfo());
    c.activePlane = 0;
    c.clippingOn = false;
    c.cap = c.flipped = true;
    c.glPlaneIds[1] = 0x3004;
    c.point = bvxmath::Tuple<float, 4>(1, 2, 3, 4);
    c.cleanup();
    EXPECT_TRUE(c.planes.empty() && c.planeRenderers.empty() && c.planeTypes.empty() &&
                c.planeAxes.empty());
    EXPECT_EQ(c.profilePrimitives.size(), 0);
    EXPECT_EQ(c.activePlane, -1);
    EXPECT_TRUE(c.clippingOn);
    EXPECT_FALSE(c.cap || c.flipped);
    EXPECT_EQ(c.glPlaneIds[1], 0x3004u);
    EXPECT_FLOAT_EQ(c.point[3], 4.0f);
}

TEST(MeasureRecords, ResultClearAndSchemaResets)
{
    MeasureRT m(MeasureRT::MT_DX, SAVE_MARKUP);
    EXPECT_FLOAT_EQ(m.value, 0.0f);
    EXPECT_EQ(m.index, -1);
    EXPECT_TRUE(m.shown);
    ASSERT_TRUE(m.m_polyline && m.m_mesh && m.secondPolyline);
    m.m_polyline->points.push_back({1, 2, 3});
    m.m_polyline->starts = {0, 1};
    m.points.push_back({1, 1, 1});
    m.m_texts.emplace_back();
    m.preview = m.clipProfile = true;
    m.clear();
    EXPECT_FLOAT_EQ(m.value, -1.0f);
    EXPECT_FLOAT_EQ(m.secondValue, -1.0f);
    EXPECT_FALSE(m.preview || m.shown);
    EXPECT_TRUE(m.clipProfile);
    EXPECT_TRUE(m.m_polyline->points.empty() && m.m_polyline->starts.empty() && m.points.empty() &&
                m.m_texts.empty());
    EXPECT_EQ(m.type, 128);
    EXPECT_EQ(m.saveMode, SAVE_MARKUP);

    MeasureSettings ms;
    EXPECT_EQ(ms.decimals, 3);
    EXPECT_EQ(ms.fontSize, 10);
    EXPECT_EQ(ms.fontName, L"Century");
    EXPECT_EQ(ms.m_textStyle, 1);
    EXPECT_EQ(ms.deltaDisplay, 1);

    SCMeasure s;
    EXPECT_EQ(s.type(), 9);
    EXPECT_EQ(s.pickSize, 10);
    ASSERT_TRUE(s.m_settings);
    const auto settings = s.m_settings;
    std::shared_ptr<IRenderer> none, circle = std::make_shared<NullRenderer>();
    int edge = 7;
    s.addEdgeCircleData(none, edge);
    EXPECT_TRUE(s.edgeCircles.empty() && s.edgeIds.empty());
    s.addEdgeCircleData(circle, edge);
    EXPECT_EQ(s.edgeCircles.size(), 1u);
    EXPECT_EQ(s.edgeIds, std::vector<int>{7});

    auto result = std::make_shared<MeasureRT>(MeasureRT::MT_LOCATION, SAVE_MEASURE);
    s.resultList.push_back(result);
    s.results[3] = result;
    s.deltaData = std::make_shared<DeltaMeasureData>();
    s.deltaData->results.push_back(result);
    s.deltaData->index[3] = result;
    s.tmpResult = result;
    s.m_saveMode = 1;
    s.clearAll();
    EXPECT_EQ(s.m_settings, settings);
    EXPECT_TRUE(s.results.empty() && s.resultList.empty());
    EXPECT_TRUE(s.deltaData->results.empty() && s.deltaData->index.empty());
    EXPECT_FALSE(s.tmpResult);
    EXPECT_EQ(s.m_saveMode, 0);
    // Circles and their edge ids leave together, so the lists stay paired.
    EXPECT_TRUE(s.edgeCircles.empty() && s.edgeIds.empty());
}

TEST(MarkupSchema, ClearAllKeepsMarkupsStoredAsPmi)
{
    SCMarkup s;
    EXPECT_EQ(s.type(), 23);
    EXPECT_EQ(s.count, 10);
    auto m = std::make_shared<MeasureRT>(MeasureRT::MT_LINEAR, SAVE_MEASURE);
    s.markups.push_back(m);
    s.markupsByPmi[4] = m;
    s.markupsById[1] = m;
    s.quadruples.emplace_back();
    s.markupHierarchy.addChild(0, 1);
    s.pickedPoints.emplace_back();
    s.number = 3;
    s.tmpResult = m;
    s.clearAll();
    EXPECT_EQ(s.markupsByPmi.size(), 1u);
    EXPECT_TRUE(s.markups.empty() && s.markupsById.empty() && s.quadruples.empty() &&
                s.pickedPoints.empty());
    EXPECT_EQ(s.markupHierarchy.size(), 0);
    EXPECT_EQ(s.number, 0);
    EXPECT_FALSE(s.tmpResult);
}
