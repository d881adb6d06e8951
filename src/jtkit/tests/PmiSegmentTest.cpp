// PMI written into JT files and read back; broken PMI data refused whole.
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkPMI.h"
#include "jtkit/reader/ByteReader.h"
#include "jtkit/reader/PmiLayout.h"
#include "jtkit/writer/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace bvxjt;
namespace fs = std::filesystem;

namespace {

fs::path scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "jtpmi";
    fs::create_directories(dir);
    return dir / name;
}

const int kAnnotationTypes[] = {JtkPMI_DIMENSION,    JtkPMI_SURFACE_FINISH, JtkPMI_FEATURE_CONTROL_FRAME,
                                JtkPMI_DATUM_FEATURE_SYMBOL, JtkPMI_DATUM_TARGET, JtkPMI_SPOT_WELD,
                                JtkPMI_LINE_WELD,    JtkPMI_NOTE,          JtkPMI_BALLOON,
                                JtkPMI_LOCATOR,      JtkPMI_MEASUREMENT_POINT};

// A part carrying one entity of every type, attributes and associations of each kind.
JtkPart* partWithPmi()
{
    JtkPart* part = JtkEntityFactory::createPart("Bracket");
    part->setId(12);
    int id = 100;
    JtkPMIAnnotation* first = nullptr;
    for (int type : kAnnotationTypes) {
        auto* a = static_cast<JtkPMIAnnotation*>(JtkEntityFactory::createPMI(type, part));
        a->setId(id++);
        a->setName("PMI " + std::to_string(type));
        const double o[3] = {1, 2, 3}, x[3] = {2, 2, 3}, y[3] = {1, 3, 3};
        a->setVisualFrame(o, x, y);
        const double box[6] = {0, 0, 5, 0, 0, 2};
        a->addVisualTextData("Ø 12 ±0.1", box, 6, 2.5, 1);
        a->addVisualTextData("second", box, 1, 1.0, 0);
        const int bounds[3] = {0, 2, 5};
        const double coords[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 2, 0};
        const int counts[2] = {0, 0};
        a->setVisualPolylineData(3, 3, 1, bounds, counts, coords, 0, nullptr);
        a->setTextColour("000000ff");
        a->setSymbolColour("00ff00ff");
        a->addAttrProperty("PMIGeometryColor", "ff0000", 0);
        if (!first)
            first = a;
    }
    auto* axis = static_cast<JtkPMIReferenceAxis*>(JtkEntityFactory::createPMI(JtkPMI_REFERENCE_AXIS, part));
    const double ax[6] = {0, 0, 0, 0, 0, 10};
    axis->setAxis(ax);
    const float red[4] = {1, 0, 0, 1};
    axis->setMaterialDiffuseColour(red);
    axis->setMaterialShininess(40);
    axis->setDrawStyleWidth(1);
    auto* plane = static_cast<JtkPMIReferencePlane*>(JtkEntityFactory::createPMI(JtkPMI_REFERENCE_PLANE, part));
    const double pl[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    plane->setPlane(pl);
    auto* frame = static_cast<JtkPMICoordinateSystem*>(JtkEntityFactory::createPMI(JtkPMI_COORDINATE_SYSTEM, part));
    const double fo[3] = {5, 5, 5}, fx[3] = {1, 0, 0}, fy[3] = {0, 1, 0};
    frame->setCoordinateFrame(fo, fx, fy);
    auto* point = static_cast<JtkPMIReferenceGeometry*>(JtkEntityFactory::createPMI(JtkPMI_REFERENCE_POINT, part));
    const double pt[3] = {7, 8, 9};
    point->setPoints(pt, 1);
    JtkEntityFactory::createPMI(JtkPMI_DESIGN_GROUP, part)->setName("Group");
    auto* view = static_cast<JtkPMIModelView*>(JtkEntityFactory::createPMI(JtkPMI_MODEL_VIEW, part));
    view->setName("Top");
    view->setViewId(3);
    view->setEyeDirection(0, -1, 0, 30);
    view->setEyePosition(0, 100, 0);
    view->setTargetPoint(0, 0, 0);
    view->addMember(100, 20, "Bracket;0;12:", 1);
    view->addMember(101, 41, "", 0);
    auto* set = static_cast<JtkPMIViewSet*>(JtkEntityFactory::createPMI(JtkPMI_VIEW_SET, part));
    set->addModelView(3);
    auto* section = static_cast<JtkPMISection*>(JtkEntityFactory::createPMI(JtkPMI_SECTION, part));
    section->setPosition(1, 2, 3);
    section->setNormal(0, 0, -1);
    section->setCapDisplay(1);
    section->setCurveDisplay(0);

    JtkPMIAttrAssociation toFace;
    toFace.first = {first, 20, 100, -1, -1};
    toFace.second = {nullptr, JtkPMI_FACE_END, -1, 12, 44};
    part->addPMIAttrAssociation(toFace);
    JtkPMIAttrAssociation toView;
    toView.first = {first, 20, 100, -1, -1};
    toView.second = {view, 98, view->getId(), -1, -1};
    part->addPMIAttrAssociation(toView);
    return part;
}

// Entities of a node by type id, in their order.
std::multimap<int, JtkPMIEntity*> byType(const JtkHierarchy& h)
{
    std::multimap<int, JtkPMIEntity*> out;
    for (int i = 0; i < h.numAssociatedEntities(JtkPMI_ENTITY); ++i) {
        auto* e = dynamic_cast<JtkPMIEntity*>(h.getAssociatedEntity(JtkPMI_ENTITY, i));
        out.emplace(e->typeID(), e);
    }
    return out;
}

JtkHierarchy* findPart(JtkHierarchy* h)
{
    if (dynamic_cast<JtkPart*>(h))
        return h;
    for (int i = 0; h && i < h->numChildren(); ++i)
        if (JtkHierarchy* p = findPart(h->getChild(i)))
            return p;
    if (auto* inst = dynamic_cast<JtkInstance*>(h))
        return findPart(inst->getOriginal());
    return nullptr;
}

} // namespace

TEST(JtPmiSegment, EveryEntityTypeSurvivesARoundTrip)
{
    for (int option : {16, 12}) {
        SCOPED_TRACE(option);
        JtkHandle<JtkAssembly> root(JtkEntityFactory::createAssembly("Bracket.asm"));
        JtkHandle<JtkPart> original(partWithPmi());
        root->addChild(JtkEntityFactory::createInstance(original.get(), "left"));
        const fs::path path = scratch("pmi" + std::to_string(option) + ".jt");
        JtkHandle<JtkCADExporter> exporter(JtkEntityFactory::createCADExporter());
        exporter->setExportOption(option);
        exporter->setExportPath(path.string());
        ASSERT_EQ(exporter->exportJt(root.get()), 1) << exporter->lastError();

        JtkHandle<JtkCADImporter> importer(JtkEntityFactory::createCADImporter());
        JtkHandle<JtkHierarchy> back(importer->import(path.string()));
        ASSERT_TRUE(back) << importer->lastError();
        JtkHierarchy* part = findPart(back.get());
        ASSERT_TRUE(part);
        EXPECT_EQ(part->pmiError(), "");
        const auto read = byType(*part);
        const auto sent = byType(*original.get());
        ASSERT_EQ(read.size(), sent.size());
        for (int type : kAnnotationTypes) {
            SCOPED_TRACE(type);
            ASSERT_EQ(read.count(type), 1u);
            auto* a = dynamic_cast<JtkPMIAnnotation*>(read.find(type)->second);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->getName(), "PMI " + std::to_string(type));
            EXPECT_EQ(a->getCadType(), pmiCadType(type));
            double o[3], x[3], y[3];
            ASSERT_TRUE(a->getVisualFrame(o, x, y));
            EXPECT_DOUBLE_EQ(x[0], 2.0);
            ASSERT_EQ(a->numVisualTextData(), 2);
            JtkPMITextData t;
            a->getVisualTextData(0, t);
            EXPECT_EQ(t.text, "Ø 12 ±0.1");
            EXPECT_EQ(t.fontCode, 6);
            EXPECT_DOUBLE_EQ(t.height, 2.5);
            EXPECT_DOUBLE_EQ(t.points[2], 5.0);
            a->getVisualTextData(1, t);
            EXPECT_EQ(t.text, "second");
            std::vector<int> bounds;
            std::vector<double> coords;
            ASSERT_TRUE(a->getVisualPolylineData(bounds, coords));
            EXPECT_EQ(bounds, (std::vector<int>{0, 2, 5}));
            ASSERT_EQ(coords.size(), 15u);
            EXPECT_DOUBLE_EQ(coords[12], 2.0);
            EXPECT_EQ(a->getTextColour(), "000000ff");
            EXPECT_EQ(a->getSymbolColour(), "00ff00ff");
            std::string key, value;
            int flag = -1;
            ASSERT_EQ(a->numProperties(), 1);
            a->getAttrProperty(0, key, value, flag);
            EXPECT_EQ(key + "=" + value, "PMIGeometryColor=ff0000");
            EXPECT_EQ(flag, 0);
        }
        auto* axis = dynamic_cast<JtkPMIReferenceAxis*>(read.find(JtkPMI_REFERENCE_AXIS)->second);
        ASSERT_TRUE(axis);
        double ax[6];
        ASSERT_TRUE(axis->getAxis(ax));
        EXPECT_DOUBLE_EQ(ax[5], 10.0);
        float c[4], s = 0;
        EXPECT_TRUE(axis->getMaterialDiffuseColour(c));
        EXPECT_FALSE(axis->getMaterialAmbientColour(c));
        EXPECT_TRUE(axis->getMaterialShininess(s));
        EXPECT_FLOAT_EQ(s, 40.0f);
        EXPECT_EQ(axis->getDrawStyleWidth(), 1);
        double pl[12];
        EXPECT_TRUE(dynamic_cast<JtkPMIReferencePlane*>(read.find(JtkPMI_REFERENCE_PLANE)->second)->getPlane(pl));
        EXPECT_DOUBLE_EQ(pl[6], 1.0);
        double fo[3], fx[3], fy[3];
        EXPECT_TRUE(dynamic_cast<JtkPMICoordinateSystem*>(read.find(JtkPMI_COORDINATE_SYSTEM)->second)
                        ->getCoordinateFrame(fo, fx, fy));
        EXPECT_DOUBLE_EQ(fo[2], 5.0);
        EXPECT_EQ(dynamic_cast<JtkPMIReferenceGeometry*>(read.find(JtkPMI_REFERENCE_POINT)->second)->numPoints(), 1);
        EXPECT_EQ(read.find(JtkPMI_DESIGN_GROUP)->second->getName(), "Group");

        auto* view = dynamic_cast<JtkPMIModelView*>(read.find(JtkPMI_MODEL_VIEW)->second);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->getName(), "Top");
        EXPECT_EQ(view->getViewId(), 3);
        double dir[3], angle = 0, eye[3];
        view->getEyeDirection(dir, angle);
        view->getEyePosition(eye);
        EXPECT_DOUBLE_EQ(dir[1], -1.0);
        EXPECT_DOUBLE_EQ(angle, 30.0);
        EXPECT_DOUBLE_EQ(eye[1], 100.0);
        ASSERT_EQ(view->numMembers(), 2);
        JtkPMIMember m;
        view->getMember(0, m);
        EXPECT_EQ(m.path, "Bracket;0;12:");
        EXPECT_EQ(m.id, 100);
        view->getMember(1, m);
        EXPECT_EQ(m.path, "");
        EXPECT_EQ(m.type, 41);
        auto* set = dynamic_cast<JtkPMIViewSet*>(read.find(JtkPMI_VIEW_SET)->second);
        ASSERT_TRUE(set);
        ASSERT_EQ(set->numModelViews(), 1);
        EXPECT_EQ(set->getModelView(0), 3);
        auto* section = dynamic_cast<JtkPMISection*>(read.find(JtkPMI_SECTION)->second);
        ASSERT_TRUE(section);
        double n[3];
        section->getNormal(n);
        EXPECT_DOUBLE_EQ(n[2], -1.0);
        EXPECT_EQ(section->getCapDisplay(), 1);

        ASSERT_EQ(part->numPMIAttrAssociations(), 2);
        JtkPMIAttrAssociation a;
        ASSERT_EQ(part->init_PMIAttrAssociation(0, a), 1);
        EXPECT_EQ(a.first.entity, read.find(JtkPMI_DIMENSION)->second);
        EXPECT_EQ(a.second.entity, nullptr);
        EXPECT_EQ(a.second.type, JtkPMI_FACE_END);
        EXPECT_EQ(a.second.partId, 12);
        EXPECT_EQ(a.second.identifier, 44);
        part->fini_PMIAttrAssociation(a);
        ASSERT_EQ(part->init_PMIAttrAssociation(1, a), 1);
        EXPECT_EQ(a.second.entity, view);
        part->fini_PMIAttrAssociation(a);
    }
}

namespace {

// A body of the dimension family with one entity whose name is string `name`; the element
// ends after `sections` further sections.
std::vector<std::uint8_t> dimensionBody(std::int32_t count, std::int32_t name)
{
    detail::ByteWriter w;
    w.i16(detail::kPmiManagerVersion);
    w.i16(0);
    w.i32(count);
    w.i32(7);
    w.i32(name);
    w.u8(0);
    for (int i = 0; i < 9; ++i)
        w.f32(0);
    w.i32(0);
    w.i32(0);
    w.i32(0);
    w.i32(-1);
    w.i32(-1);
    return std::move(w.bytes());
}

} // namespace

TEST(JtPmiSegment, BrokenDataIsRefusedWholeWithAMessage)
{
    // A complete body, then every prefix of it and hand-made faults.
    JtkHandle<JtkPart> source(partWithPmi());
    detail::ByteWriter whole;
    ASSERT_TRUE(detail::writePmiManagerBody(whole, *source.get()));
    struct Case {
        std::string what;
        std::vector<std::uint8_t> body;
        std::string message;  // empty: may read
    };
    std::vector<Case> cases = {
        {"name outside the table", dimensionBody(1, 5), "outside the string table"},
        {"count past the element", dimensionBody(0x7fffffff, -1), "past the element"},
        {"negative count", dimensionBody(-3, -1), "past the element"},
        {"no string needed", dimensionBody(1, -1), ""},
    };
    {
        auto future = dimensionBody(1, -1);
        future[0] = 9;
        cases.push_back({"later version", future, "version 9"});
    }
    for (std::size_t cut = 0; cut < whole.size(); cut += 7)
        cases.push_back({"prefix " + std::to_string(cut),
                         std::vector<std::uint8_t>(whole.bytes().begin(), whole.bytes().begin() + cut), "?"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JtkHandle<JtkPart> node(JtkEntityFactory::createPart("p"));
        detail::ByteReader r(c.body.data(), c.body.size());
        std::string error;
        const bool ok = detail::readPmiManagerBody(r, *node.get(), error);
        if (c.message == "?") {
            // A prefix cut at a section boundary reads what it holds; any other fails whole.
            if (!ok) {
                EXPECT_FALSE(error.empty());
                EXPECT_EQ(node->numAssociatedEntities(JtkPMI_ENTITY), 0);
                EXPECT_EQ(node->numPMIAttrAssociations(), 0);
            }
        } else if (c.message.empty()) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(node->numAssociatedEntities(JtkPMI_ENTITY), 1);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            EXPECT_EQ(node->numAssociatedEntities(JtkPMI_ENTITY), 0);
        }
    }
}
