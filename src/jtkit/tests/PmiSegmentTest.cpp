// PMI written into JT files and read back; broken PMI data refused whole.
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkPMI.h"
#include "jtkit/reader/ByteReader.h"
#include "jtkit/reader/PmiLayout.h"
#include "jtkit/writer/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every entity of partWithPmi() as the part read back holds it.
void expectEveryEntity(JtkHierarchy* part)
{
    ASSERT_TRUE(part);
    JtkHandle<JtkPart> original(partWithPmi());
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
    EXPECT_EQ(dynamic_cast<JtkPMIReferenceGeometry*>(read.find(JtkPMI_REFERENCE_POINT)->second)->numPoints(),
              1);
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
        expectEveryEntity(findPart(back.get()));
    }
}

// A face end that holds its part node, or names the node it is on, is written with that node's
// id in the file, as the reader gives it to the node read back.
TEST(JtPmiSegment, AFaceEndNamesItsPartByItsIdInTheFile)
{
    JtkHandle<JtkAssembly> root(JtkEntityFactory::createAssembly("Plate.asm"));
    JtkPart* part = JtkEntityFactory::createPart("Plate");
    root->addChild(part);
    auto* note = static_cast<JtkPMIAnnotation*>(JtkEntityFactory::createPMI(JtkPMI_NOTE, root.get()));
    JtkPMIAttrAssociation toPart;
    toPart.first = {note, note->getCadType(), note->getId(), -1, -1};
    toPart.second = {part, JtkPMI_FACE_END, -1, -1, 3};
    root->addPMIAttrAssociation(toPart);
    JtkPMIAttrAssociation toOwn;
    toOwn.first = toPart.first;
    toOwn.second = {nullptr, JtkPMI_FACE_END, -1, JtkPMI_OWN_PART, 1};
    root->addPMIAttrAssociation(toOwn);
    const fs::path path = scratch("face-ends.jt");
    JtkHandle<JtkCADExporter> exporter(JtkEntityFactory::createCADExporter());
    exporter->setExportOption(16);
    exporter->setExportPath(path.string());
    ASSERT_EQ(exporter->exportJt(root.get()), 1) << exporter->lastError();

    JtkHandle<JtkCADImporter> importer(JtkEntityFactory::createCADImporter());
    JtkHandle<JtkHierarchy> back(importer->import(path.string()));
    ASSERT_TRUE(back) << importer->lastError();
    const JtkHierarchy* partBack = findPart(back.get());
    ASSERT_TRUE(partBack);
    ASSERT_EQ(back->numPMIAttrAssociations(), 2);
    const std::pair<int, int> expected[] = {{partBack->getId(), 3}, {back->getId(), 1}};
    for (int i = 0; i < 2; ++i) {
        JtkPMIAttrAssociation a;
        ASSERT_EQ(back->init_PMIAttrAssociation(i, a), 1);
        EXPECT_TRUE(a.first.entity);
        EXPECT_EQ(a.second.entity, nullptr);
        EXPECT_EQ(a.second.type, JtkPMI_FACE_END);
        EXPECT_EQ(a.second.partId, expected[i].first) << i;
        EXPECT_EQ(a.second.identifier, expected[i].second) << i;
        back->fini_PMIAttrAssociation(a);
    }
    EXPECT_NE(partBack->getId(), back->getId());
}

TEST(JtPmiSegment, FilesWrittenInTheKitsOwnLayoutStillRead)
{
    // Written by the viewer before its PMI followed the published layout: the kit's record alone.
    JtkHandle<JtkCADImporter> importer(JtkEntityFactory::createCADImporter());
    JtkHandle<JtkHierarchy> back(importer->import(std::string(BVX_TEST_DATA_DIR) + "/pmi-kit-record.jt"));
    ASSERT_TRUE(back) << importer->lastError();
    expectEveryEntity(findPart(back.get()));
}

namespace {

// The published part of a body the writer made: what other readers take, the kit's record cut.
std::vector<std::uint8_t> publishedPart(const std::vector<std::uint8_t>& body)
{
    const std::uint8_t tag[4] = {detail::kKitRecordTag & 0xff, (detail::kKitRecordTag >> 8) & 0xff,
                                 (detail::kKitRecordTag >> 16) & 0xff, detail::kKitRecordTag >> 24};
    const auto at = std::search(body.begin(), body.end(), tag, tag + 4);
    return std::vector<std::uint8_t>(body.begin(), at);
}

JtkPMIEntity* only(const std::multimap<int, JtkPMIEntity*>& entities, int type)
{
    return entities.count(type) == 1 ? entities.find(type)->second : nullptr;
}

} // namespace

TEST(JtPmiSegment, ThePublishedLayoutCarriesTheAnnotationsAndViewsForOtherReaders)
{
    JtkHandle<JtkPart> source(partWithPmi());
    detail::ByteWriter whole;
    ASSERT_TRUE(detail::writePmiManagerBody(whole, *source.get()));
    const std::vector<std::uint8_t> published = publishedPart(whole.bytes());
    ASSERT_LT(published.size(), whole.size());
    // Version 8 and its reserved field, then the dimension list: one, its user label its id.
    detail::ByteReader head(published.data(), published.size());
    EXPECT_EQ(head.i16(), 8);
    EXPECT_EQ(head.i16(), 0);
    EXPECT_EQ(head.i32(), 1);
    EXPECT_EQ(head.i32(), 100);

    // As a JT 8 and as a JT 9 file (which puts the element's object id first) would hold it.
    for (int major : {8, 9}) {
        SCOPED_TRACE(major);
        std::vector<std::uint8_t> body = published;
        if (major == 9)
            body.insert(body.begin(), {42, 0, 0, 0});
        JtkHandle<JtkPart> node(JtkEntityFactory::createPart("p"));
        detail::ByteReader r(body.data(), body.size());
        std::string error;
        ASSERT_TRUE(detail::readPmiManagerBody(r, *node.get(), error, major, 5)) << error;
        const auto read = byType(*node.get());
        for (int type : kAnnotationTypes) {
            SCOPED_TRACE(type);
            auto* a = dynamic_cast<JtkPMIAnnotation*>(only(read, type));
            ASSERT_TRUE(a);
            // Spot welds and measurement points are 3D data: one string, points in model space.
            const bool solid = type == JtkPMI_SPOT_WELD || type == JtkPMI_MEASUREMENT_POINT;
            ASSERT_EQ(a->numVisualTextData(), solid ? 1 : 2);
            JtkPMITextData t;
            a->getVisualTextData(0, t);
            EXPECT_EQ(t.text, "Ø 12 ±0.1");
            EXPECT_FLOAT_EQ(static_cast<float>(t.height), 2.5f);
            if (!solid) {
                EXPECT_EQ(t.fontCode, 6);
                EXPECT_FLOAT_EQ(static_cast<float>(t.points[2]), 5.0f);
                double o[3], x[3], y[3];
                ASSERT_TRUE(a->getVisualFrame(o, x, y));
                EXPECT_DOUBLE_EQ(o[1], 2.0);
            }
            std::vector<int> bounds;
            std::vector<double> coords;
            ASSERT_TRUE(a->getVisualPolylineData(bounds, coords));
            EXPECT_EQ(bounds, (std::vector<int>{0, 2, 5}));
            ASSERT_EQ(coords.size(), 15u);
            // 2D data in the annotation's plane (z 3): the last point (2, 2) as it was drawn there.
            EXPECT_NEAR(coords[12], 2.0, 1e-5);
            EXPECT_NEAR(coords[13], 2.0, 1e-5);
            EXPECT_NEAR(coords[14], solid ? 0.0 : 3.0, 1e-5);
        }
        ASSERT_TRUE(only(read, JtkPMI_DIMENSION));
        EXPECT_EQ(only(read, JtkPMI_DIMENSION)->getId(), 100);
        auto* view = dynamic_cast<JtkPMIModelView*>(only(read, JtkPMI_MODEL_VIEW));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->getName(), "Top");
        EXPECT_EQ(view->getViewId(), 3);
        double dir[3], angle = 0, eye[3];
        view->getEyeDirection(dir, angle);
        view->getEyePosition(eye);
        EXPECT_FLOAT_EQ(static_cast<float>(dir[1]), -1.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(angle), 30.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(eye[1]), 100.0f);
        double axis[6];
        ASSERT_TRUE(only(read, JtkPMI_REFERENCE_AXIS));
        ASSERT_TRUE(dynamic_cast<JtkPMIReferenceAxis*>(only(read, JtkPMI_REFERENCE_AXIS))->getAxis(axis));
        EXPECT_FLOAT_EQ(static_cast<float>(axis[5]), 10.0f);
        ASSERT_TRUE(only(read, JtkPMI_REFERENCE_PLANE));
        ASSERT_TRUE(only(read, JtkPMI_REFERENCE_POINT));
        ASSERT_TRUE(only(read, JtkPMI_DESIGN_GROUP));
        EXPECT_EQ(only(read, JtkPMI_DESIGN_GROUP)->getName(), "Group");
        double fo[3], fx[3], fy[3];
        ASSERT_TRUE(only(read, JtkPMI_COORDINATE_SYSTEM));
        ASSERT_TRUE(dynamic_cast<JtkPMICoordinateSystem*>(only(read, JtkPMI_COORDINATE_SYSTEM))
                        ->getCoordinateFrame(fo, fx, fy));
        EXPECT_FLOAT_EQ(static_cast<float>(fo[2]), 5.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(fx[0]), 1.0f);
    }
}

namespace {

// A JT 10 element body: one model view and a generic entity typed by name.
std::vector<std::uint8_t> jt10Body(const std::string& typeName)
{
    detail::ByteWriter w;
    w.i32(9); // object id
    w.u8(2);  // version
    w.i16(-1);
    w.i32(0); // design groups
    w.i32(1); // associations
    for (int v : {1, -1, 2, 3, -1})
        w.i32(v);
    w.i32(0); // user attributes
    w.i32(3);
    w.mbString("Front");
    w.mbString("A");
    w.mbString(typeName);
    w.i32(1); // model views
    for (float v : {0.f, 0.f, -1.f, 0.f, 0.f, 0.f, 50.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f})
        w.f32(v);
    for (int v : {0, 1, 7, 0})
        w.i32(v); // reserved, active flag, view id, name
    w.i32(1);     // its properties
    w.mbString("key");
    w.u32(0);
    w.mbString("value");
    w.u32(0);
    w.i32(1);  // generic entities
    w.i32(55); // user label
    w.u8(1);
    for (float v : {0.f, 0.f, 10.f, 1.f, 0.f, 10.f, 0.f, 1.f, 10.f})
        w.f32(v);
    w.f32(3.5f);
    w.u8(1);
    w.i32(1); // texts
    w.i32(1);
    w.i32(1);
    w.i32(0);
    w.f32(0);
    for (float v : {0.f, 0.f, 4.f, 0.f, 0.f, 3.f})
        w.f32(v);
    w.i32(0);
    w.i32(0);
    w.i32(2); // bounds, as I32
    w.i32(0);
    w.i32(2);
    w.i32(1);
    w.u16(0);
    w.i32(1);
    w.u16(1);
    w.i32(4);
    for (float v : {0.f, 0.f, 5.f, 5.f})
        w.f32(v);
    w.i32(0); // properties
    w.i32(2);
    w.i32(-1);
    w.u16(1);
    w.u16(0);
    w.u16(0);
    // Polygon data, CAD tags, fonts: left unread.
    w.u8(1);
    w.i32(0);
    return std::move(w.bytes());
}

} // namespace

TEST(JtPmiSegment, Jt10ElementsGiveTheirViewsAndAnnotations)
{
    const std::vector<std::uint8_t> body = jt10Body("Datum Feature Symbol");
    JtkHandle<JtkPart> node(JtkEntityFactory::createPart("p"));
    detail::ByteReader r(body.data(), body.size());
    std::string error;
    ASSERT_TRUE(detail::readPmiManagerBody(r, *node.get(), error, 10, 0)) << error;
    const auto read = byType(*node.get());
    auto* view = dynamic_cast<JtkPMIModelView*>(only(read, JtkPMI_MODEL_VIEW));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getName(), "Front");
    EXPECT_EQ(view->getViewId(), 7);
    auto* datum = dynamic_cast<JtkPMIAnnotation*>(only(read, JtkPMI_DATUM_FEATURE_SYMBOL));
    ASSERT_TRUE(datum);
    EXPECT_EQ(datum->getId(), 55);
    JtkPMITextData t;
    ASSERT_TRUE(datum->getVisualTextData(0, t));
    EXPECT_EQ(t.text, "A");
    EXPECT_FLOAT_EQ(static_cast<float>(t.height), 3.5f);
    std::vector<int> bounds;
    std::vector<double> coords;
    ASSERT_TRUE(datum->getVisualPolylineData(bounds, coords));
    ASSERT_EQ(coords.size(), 6u);
    EXPECT_FLOAT_EQ(static_cast<float>(coords[3]), 5.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(coords[5]), 10.0f);

    // Every prefix cut inside the data read reads nothing, with the reason.
    for (std::size_t cut = 0; cut + 6 < body.size(); cut += 5) {
        SCOPED_TRACE(cut);
        std::vector<std::uint8_t> part(body.begin(), body.begin() + static_cast<long>(cut));
        JtkHandle<JtkPart> empty(JtkEntityFactory::createPart("p"));
        detail::ByteReader pr(part.data(), part.size());
        std::string why;
        EXPECT_FALSE(detail::readPmiManagerBody(pr, *empty.get(), why, 10, 0));
        EXPECT_NE(why.find("PMI"), std::string::npos) << why;
        EXPECT_EQ(empty->numAssociatedEntities(JtkPMI_ENTITY), 0);
    }
}
