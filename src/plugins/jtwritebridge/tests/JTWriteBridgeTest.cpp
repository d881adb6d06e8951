// The JT export back end on documents built in code and on a real JT file: what it writes is
// read back through the JT library and through the JT importer the program uses.
#include "JTWriteBridge.h"
#include "JTExportOptions.h"
#include "JTSceneWriter.h"
#include "framework/exp/ExportFailure.h"
#include "plugins/meshformats/MeshSource.h"

#include "data/Materials.h"
#include "data/PMI.h"
#include "data/PMIRecords.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/Transform.h"
#include "data/Value.h"
#include "framework/IDocument.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "framework/SchemaOf.h"
#include "framework/imp/IDocument.h"
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkPMI.h"
#include "jtkit/JtkShape.h"
#include "jtkit/reader/JtFile.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/ImporterModule.h"
#include "testsupport/WriteFailure.h"

#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMarkup.h"
#include "rendertools/PmiColumns.h"
#include "data/Polyline.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

using namespace bvxjtwrite;
namespace fs = std::filesystem;

namespace {

const char* const kConrod = "/usr/share/assimp/models/JT/conrod.jt";

fs::path scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "jtwritebridge";
    fs::create_directories(dir);
    return dir / name;
}

std::shared_ptr<bvx::IDocument> wrap(const bvxtest::TestDocument& td)
{
    auto doc = std::make_shared<bvx::IDocument>();
    for (const auto& [id, schema] : td.schemas)
        doc->setSchema(id, schema);
    return doc;
}

// Root with a bracket (two triangles, an attribute) and a plate moved by (1, 2, 3) m in red,
// in millimetres.
struct Model {
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::IDocument> doc;
    Model()
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
        const int root = b.addNode(L"Root");
        const int bracket = b.addNode(L"Bracket", root);
        const int plate = b.addNode(L"Plate", root);
        b.addTriangles(bracket, {{0, 0, 0}, {0.01f, 0, 0}, {0, 0.01f, 0}, {0.01f, 0, 0}, {0.01f, 0.01f, 0}, {0, 0.01f, 0}});
        b.addAttribute(bracket, L"Owner", L"Ann");
        b.setTranslation(plate, 1, 2, 3);
        b.setNodeMaterial(plate, b.addMaterial(1, 0, 0));
        b.addTriangleStrip(plate, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
        td = b.build();
        td.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
        td.info->setFile(L"/models/source.stp");
        doc = wrap(td);
    }
};

int save(const std::shared_ptr<bvx::IDocument>& doc, const fs::path& path,
         std::shared_ptr<bvx::Preferences> prefs = nullptr)
{
    JTWriteBridge bridge(false);
    return bridge.save(bvxsys::fromUtf8(path.string()).c_str(), doc, std::move(prefs), nullptr);
}

bvxjt::JtkHandle<bvxjt::JtkHierarchy> readKit(const fs::path& path)
{
    bvxjt::JtkHandle<bvxjt::JtkCADImporter> importer(bvxjt::JtkEntityFactory::createCADImporter());
    bvxjt::JtkHandle<bvxjt::JtkHierarchy> root(importer->import(path.string()));
    EXPECT_TRUE(root) << importer->lastError();
    return root;
}

std::shared_ptr<bvximp::IDocument> openThroughImporter(const fs::path& path)
{
    bvxtest::ImporterModule importer(BVX_BIN_DIR, "jtreader");
    if (!importer.get())
        return {};
    auto doc = importer->createDocument(bvxsg::createFactory(), bvxsys::fromUtf8(path.string()).c_str(), true);
    for (int i = 0; doc && !doc->isLoaded() && i < 5; ++i)
        doc->load(-1, 0, nullptr, nullptr);
    return doc;
}

std::shared_ptr<bvx::Preferences> checkBoxes(const std::vector<std::tuple<const wchar_t*, const wchar_t*, bool>>& rows)
{
    auto prefs = std::make_shared<bvx::Preferences>();
    for (const auto& [key, shown, value] : rows)
        prefs->add(std::make_shared<bvxsg::BoolValue>(key, value), std::make_shared<bvx::CheckBoxPrefUI>(shown, true));
    return prefs;
}

} // namespace

TEST(JTExportOptions, CheckBoxesSetTheirOwnFlag)
{
    const JTExportOptions none = JTExportOptions::read(nullptr);
    EXPECT_TRUE(none.exportHidden && none.exportPmi && none.exportModelViews && none.exportAttributes &&
                none.exportBrep && none.combineFiles);

    // The value names are the same in every language: German display names do not matter.
    auto german = checkBoxes({{L"Export Hidden Component", L"Ausgeblendete Komponente exportieren", false},
                              {L"Export PMI", L"PMI exportieren", true},
                              {L"Export Model Views", L"Modellansichten exportieren", false},
                              {L"Export Attribute", L"Attribute exportieren", true},
                              {L"Export Brep from JT", L"Brep von JT exportieren", false},
                              {L"Export Combine Files", L"Kombinierte Dateien exportieren", false}});
    const JTExportOptions g = JTExportOptions::read(german);
    EXPECT_FALSE(g.exportHidden);
    EXPECT_TRUE(g.exportPmi);
    EXPECT_FALSE(g.exportModelViews);
    EXPECT_TRUE(g.exportAttributes);
    EXPECT_FALSE(g.exportBrep);
    EXPECT_FALSE(g.combineFiles);

    // Display name in other letter case; an unknown name; a non-check-box of a known name.
    auto prefs = checkBoxes({{L"pmi", L"EXPORT pmi", false}, {L"Other", L"Export Something", false}});
    prefs->add(std::make_shared<bvxsg::BoolValue>(L"Export Attribute", false),
               std::make_shared<bvx::ComboBoxPrefUI>(L"Export Attribute", true));
    const JTExportOptions o = JTExportOptions::read(prefs);
    EXPECT_FALSE(o.exportPmi);
    EXPECT_TRUE(o.exportAttributes);
    EXPECT_TRUE(o.exportHidden && o.exportModelViews && o.exportBrep && o.combineFiles);
}

TEST(JTExportUnits, TableOfDocumentUnits)
{
    using U = bvxsg::SCInfo::UNITS;
    const struct {
        U unit;
        int code;
        float factor;
    } rows[] = {{U::UNIT_METER, 5, 1.0f},        {U::UNIT_NANOMETER, 5, 1.0f},  {U::UNIT_MICROMETER, 1, 1e6f},
                {U::UNIT_MILLIMETER, 2, 1000.0f}, {U::UNIT_CENTIMETER, 3, 100.0f}, {U::UNIT_DECIMETER, 4, 10.0f},
                {U::UNIT_KILOMETER, 6, 0.001f},   {U::UNIT_INCH, 7, 39.370079f}, {U::UNIT_FOOT, 8, 3.2808399f},
                {U::UNIT_MIL, 11, 39370.079f},    {U::UNIT_DEGREE, 5, 1.0f}};
    for (const auto& r : rows) {
        const JtUnit u = jtUnitOf(r.unit);
        EXPECT_EQ(u.code, r.code) << r.unit;
        EXPECT_NEAR(u.factor, r.factor, r.factor * 1e-4) << r.unit;
    }
}

TEST(JTSceneRoad, MillimetreModelReadsBackThroughTheImporter)
{
    Model m;
    const fs::path path = scratch("model.jt");
    ASSERT_EQ(save(m.doc, path), 0);
    EXPECT_FALSE(fs::exists(path.string() + ".writing~"));

    // In the file: millimetres for points and translations, unit-length normals.
    auto root = readKit(path);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "Root");
    EXPECT_EQ(root->getUnits(), 2);
    ASSERT_EQ(root->numChildren(), 2);
    auto* bracket = dynamic_cast<bvxjt::JtkPart*>(root->getChild(0));
    auto* plate = dynamic_cast<bvxjt::JtkPart*>(root->getChild(1));
    ASSERT_TRUE(bracket && plate);
    EXPECT_EQ(bracket->getName(), "Bracket");
    EXPECT_EQ(plate->getTransform()->elements()[13], 2000.0f);
    float red[4];
    plate->getMaterial()->getDiffuseColor(red);
    EXPECT_EQ(red[0], 1.0f);
    EXPECT_EQ(red[1], 0.0f);
    ASSERT_EQ(bracket->numPolyShapes(0), 1);
    const bvxjt::JtkShape* shape = bracket->getPolyShape(0, 0);
    // A triangle list: its two triangles share an edge, so they go into one strip of four
    // corners.
    ASSERT_EQ(shape->numOfSets(), 1);
    const float *v, *n, *c, *t;
    int vc, nc, cc, tc;
    ASSERT_TRUE(shape->getInternal(0, v, vc, n, nc, c, cc, t, tc));
    ASSERT_EQ(vc, 4);
    ASSERT_EQ(nc, 4);
    float maxX = 0;
    for (int i = 0; i < vc; ++i)
        maxX = std::max(maxX, v[3 * i]);
    EXPECT_NEAR(maxX, 10.0f, 1e-4);   // 0.01 m in millimetres
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5);
    ASSERT_EQ(plate->getPolyShape(0, 0)->numOfSets(), 1);  // the strip stays one strip
    std::string key;
    bvxjt::JtkProperty* prop = nullptr;
    bool owner = false;
    for (int i = 0; i < bracket->numProperties(); ++i)
        if (bracket->getProperty(i, key, prop) && key == "Owner") {
            std::string value;
            prop->getString(value);
            owner = value == "Ann";
        }
    EXPECT_TRUE(owner);

    // Through the importer: names, a translation back in metres, the triangles.
    auto doc = openThroughImporter(path);
    ASSERT_TRUE(doc);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    auto info = bvx::schema<bvxsg::SCInfo>(doc);
    ASSERT_TRUE(topo && res && info);
    EXPECT_EQ(info->units, bvxsg::SCInfo::UNIT_MILLIMETER);
    std::vector<std::wstring> names;
    for (int i = 0; i < topo->nodes.size(); ++i)
        names.push_back(topo->nodes.getValue(i).name());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Root", L"Bracket", L"Plate"}));
    const int t2 = topo->nodeTransform.getValue(2);
    ASSERT_GE(t2, 0);
    EXPECT_NEAR(res->transforms.getValue(t2).matrix[13], 2.0f, 1e-5);
}

namespace {

// A copy of conrod.jt (named with a capital extension) opened as the program opens it.
struct JtSource {
    fs::path path;
    std::shared_ptr<bvximp::IDocument> doc;
    explicit JtSource(const std::string& name, const fs::path& from = kConrod)
    {
        path = scratch(name);
        fs::copy_file(from, path, fs::copy_options::overwrite_existing);
        doc = openThroughImporter(path);
    }
    std::shared_ptr<bvxsg::SCAttributes> attributes() const { return bvx::schema<bvxsg::SCAttributes>(doc); }
    std::shared_ptr<bvxsg::SCPmi> pmi() const { return bvx::schema<bvxsg::SCPmi>(doc); }
    std::shared_ptr<bvxsg::SCSceneTopo> topo() const { return bvx::schema<bvxsg::SCSceneTopo>(doc); }
    int addAttribute(int node, const wchar_t* key, const wchar_t* value)
    {
        auto a = attributes();
        const int k = a->attributes.insert(std::make_shared<bvxsg::StringValue>(key, bvxsg::makeSharedString(value)));
        a->owners.addChild(node, k);
        a->flags.insert(k, bvxsg::SCAttributes::FLAG_MODEL, bvxsg::SCAttributes::FLAG_DEFAULT);
        a->attributeValue = 1;
        return k;
    }
};

std::string fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A view "Review" looking down from z = 0.5 m, added to the PMI table; its key.
int addReviewView(bvxsg::SCPmi& pmi)
{
    auto view = std::make_shared<bvxsg::View>();
    view->setName(L"Review");
    view->cameraPoint1 = bvxmath::Tuple<float, 3>(0.0f, 0.0f, 0.5f);
    view->cameraPoint2 = bvxmath::Tuple<float, 3>(0.0f, 0.0f, 0.0f);
    return pmi.views.insert(view);
}

// Properties of the kit node of a JT id, by key.
std::map<std::string, std::string> propertiesOf(bvxjt::JtkHierarchy* node, int id)
{
    std::map<std::string, std::string> out;
    if (!node)
        return out;
    if (node->getId() == id)
        for (int i = 0; i < node->numProperties(); ++i) {
            std::string key, value;
            bvxjt::JtkProperty* p = nullptr;
            if (node->getProperty(i, key, p) && p->getString(value))
                out[key] = value;
        }
    for (int i = 0; i < node->numChildren() && out.empty(); ++i)
        out = propertiesOf(node->getChild(i), id);
    if (auto* inst = dynamic_cast<bvxjt::JtkInstance*>(node); inst && out.empty())
        out = propertiesOf(inst->getOriginal(), id);
    return out;
}

} // namespace

TEST(JTExportRoads, StatusesAndWhatIsWritten)
{
    {  // every node hidden: nothing unless hidden nodes are asked for
        Model m;
        m.td.rt->visibility.nodeVisible.assign(3, false);
        const fs::path path = scratch("hidden.jt");
        fs::remove(path);
        EXPECT_EQ(save(m.doc, path, checkBoxes({{L"Export Hidden Component", L"x", false}})), -1);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(save(m.doc, path, checkBoxes({{L"Export Hidden Component", L"x", true}})), 0);
        EXPECT_TRUE(fs::exists(path));
    }
    {  // a hidden child is left out with its subtree
        Model m;
        m.td.rt->visibility.nodeVisible = {true, false, true};
        const fs::path path = scratch("one-hidden.jt");
        ASSERT_EQ(save(m.doc, path, checkBoxes({{L"Export Hidden Component", L"x", false}})), 0);
        auto root = readKit(path);
        ASSERT_TRUE(root);
        ASSERT_EQ(root->numChildren(), 1);
        EXPECT_EQ(root->getChild(0)->getName(), "Plate");
    }
    {  // no information table; no target name
        Model m;
        m.doc->setSchema(bvxsg::SID_INFO, nullptr);
        EXPECT_EQ(save(m.doc, scratch("noinfo.jt")), -1);
        EXPECT_EQ(save(Model().doc, ""), -1);
    }
    {  // a folder that does not exist: a failure that says why, nothing written, the change
       // flag kept
        Model m;
        m.td.attributes->attributeValue = 1;
        bvxexp::clearExportFailure();
        EXPECT_EQ(save(m.doc, scratch("missing") / "model.jt"), -1);
        EXPECT_EQ(bvxexp::exportFailure(), L"the folder does not exist");
        EXPECT_NE(m.td.attributes->attributeValue, 0);
        EXPECT_EQ(save(m.doc, scratch("written.jt")), 0);
        EXPECT_EQ(m.td.attributes->attributeValue, 0);
    }
}

TEST(JTExportRoads, JtSourceUnchangedCopiedOrLeft)
{
    if (!fs::exists(kConrod))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    JtSource src("unchanged.JT");
    ASSERT_TRUE(src.doc);
    const std::string before = fileBytes(src.path);
    // Onto itself: nothing to write.
    EXPECT_EQ(save(src.doc, src.path), JTWriteBridge::kNothingWritten);
    EXPECT_EQ(fileBytes(src.path), before);
    // Elsewhere: the source copied, every segment but the scene graph byte for byte.
    const fs::path copy = scratch("copy.jt");
    ASSERT_EQ(save(src.doc, copy), 0);
    std::string error;
    auto a = bvxjt::detail::JtFile::open(src.path.string(), error);
    auto b = bvxjt::detail::JtFile::open(copy.string(), error);
    ASSERT_TRUE(a && b) << error;
    ASSERT_EQ(a->toc().size(), b->toc().size());
    for (std::size_t i = 0; i < a->toc().size(); ++i) {
        const auto& ea = a->toc()[i];
        const auto& eb = b->toc()[i];
        EXPECT_TRUE(ea.id == eb.id);
        if (ea.type() == bvxjt::detail::SegLSG)
            continue;
        EXPECT_EQ(std::string(a->bytes().begin() + ea.offset, a->bytes().begin() + ea.offset + ea.length),
                  std::string(b->bytes().begin() + eb.offset, b->bytes().begin() + eb.offset + eb.length))
            << "segment " << i;
    }
    auto root = readKit(copy);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "conrod.asm");
}

TEST(JTExportRoads, UpdateRoadAppliesAttributesByJtId)
{
    if (!fs::exists(kConrod))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    JtSource src("edited.jt");
    ASSERT_TRUE(src.doc);
    auto topo = src.topo();
    ASSERT_GT(topo->nodes.size(), 3);
    const int node = topo->nodes.size() - 1;
    const int id = topo->nodes.getValue(node).id;
    ASSERT_GE(id, 0);
    src.addAttribute(node, L"Checked by", L"Bea");
    // A removed attribute takes the property of its key off the node.
    auto source = readKit(src.path);
    const auto had = propertiesOf(source.get(), id);
    ASSERT_FALSE(had.empty());
    const std::string gone = had.begin()->first;
    bool flagged = false;
    for (int a : src.attributes()->owners.getValue(node))
        if (bvxsys::toUtf8(src.attributes()->attributes.getValue(a)->key()) == gone) {
            src.attributes()->flags.setValue(a, bvxsg::SCAttributes::FLAG_SKIPPED);
            flagged = true;
        }
    ASSERT_TRUE(flagged) << gone;
    const fs::path target = scratch("edited-out.jt");
    ASSERT_EQ(save(src.doc, target), 0);
    EXPECT_EQ(src.attributes()->attributeValue, 0);

    auto root = readKit(target);
    ASSERT_TRUE(root);
    const auto props = propertiesOf(root.get(), id);
    ASSERT_TRUE(props.count("Checked by"));
    EXPECT_EQ(props.at("Checked by"), "Bea");
    EXPECT_FALSE(props.count(gone)) << gone;
    // Everything else the node had is still there, unchanged; the date stays a date.
    for (const auto& [k, v] : had)
        if (k != gone) {
            EXPECT_EQ(props.count(k) ? props.at(k) : "(missing)", v) << k;
        }
    EXPECT_FALSE(props.count("Translation Date::"));
    // The source's shapes still decode from the copied segments.
    auto back = openThroughImporter(target);
    ASSERT_TRUE(back);
    auto res = bvx::schema<bvxsg::SCSceneRes>(back);
    auto orig = bvx::schema<bvxsg::SCSceneRes>(src.doc);
    EXPECT_EQ(res->meshPrimitives.size(), orig->meshPrimitives.size());

    // A new view showing a new section joins the root's PMI; every shape segment stays as it was.
    auto pmi = src.pmi();
    const int v = addReviewView(*pmi);
    auto cut = std::make_shared<bvxsg::Section>();
    cut->setName(L"Cut");
    cut->planeNormal = bvxmath::Tuple<float, 3>(1.0f, 0.0f, 0.0f);
    const int k = pmi->pmis.insert(cut);
    pmi->sections.insert(cut);
    pmi->viewPmis.addChild(v, k);
    pmi->addedPmis.push_back(k);
    pmi->addedViews.push_back(v);
    const fs::path withView = scratch("with-view.jt");
    ASSERT_EQ(save(src.doc, withView), 0);
    EXPECT_TRUE(pmi->addedPmis.empty());
    EXPECT_TRUE(pmi->addedViews.empty());
    auto kit = readKit(withView);
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->pmiError(), "");
    const bvxjt::JtkPMIModelView* written = nullptr;
    const bvxjt::JtkPMISection* section = nullptr;
    for (int i = 0; i < kit->numAssociatedEntities(bvxjt::JtkPMI_ENTITY); ++i) {
        auto* e = kit->getAssociatedEntity(bvxjt::JtkPMI_ENTITY, i);
        written = written ? written : dynamic_cast<const bvxjt::JtkPMIModelView*>(e);
        section = section ? section : dynamic_cast<const bvxjt::JtkPMISection*>(e);
    }
    ASSERT_TRUE(written && section);
    EXPECT_EQ(written->getName(), "Review");
    ASSERT_EQ(written->numMembers(), 1);
    bvxjt::JtkPMIMember member;
    written->getMember(0, member);
    EXPECT_EQ(member.id, section->getId());
    double normal[3];
    section->getNormal(normal);
    EXPECT_EQ(normal[0], -1.0);
    std::string error;
    auto before = bvxjt::detail::JtFile::open(src.path.string(), error);
    auto after = bvxjt::detail::JtFile::open(withView.string(), error);
    ASSERT_TRUE(before && after) << error;
    int shapes = 0;
    for (const auto& e : before->toc()) {
        if (e.type() < bvxjt::detail::SegShape || e.type() > bvxjt::detail::SegShapeLOD9)
            continue;
        const auto* copy = after->find(e.id);
        ASSERT_TRUE(copy);
        ASSERT_EQ(copy->length, e.length);
        EXPECT_TRUE(std::equal(before->bytes().begin() + e.offset, before->bytes().begin() + e.offset + e.length,
                               after->bytes().begin() + copy->offset));
        ++shapes;
    }
    EXPECT_GT(shapes, 0);
    auto reopened = openThroughImporter(withView);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(bvx::schema<bvxsg::SCPmi>(reopened)->views.size(), 1);
}

// A JT source with no attributes and no B-rep given a new view with a new section and a
// balloon on the plate's face, saved onto itself: the file is written again with both, the view
// listing them, though the node that carries them has no children of its own, and the balloon
// read back refers to the plate's face.
TEST(JTExportRoads, ANewViewSavedOntoItsJtSourceIsWritten)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.addTriangles(b.addNode(L"Plate", root), {{0, 0, 0}, {0.01f, 0, 0}, {0, 0.01f, 0}});
    // A note whose lines the balloon borrows: a PMI without lines is not read back.
    b.addPmiPolyline(b.addNote(root, L"Lines"), {{0, 0, 0}, {0.01f, 0.01f, 0}});
    bvxtest::TestDocument td = b.build();
    td.info->setFile(L"/models/plate.stp");
    const fs::path path = scratch("in-place.jt");
    ASSERT_EQ(save(wrap(td), path), 0);
    auto doc = openThroughImporter(path);
    ASSERT_TRUE(doc);
    auto pmi = bvx::schema<bvxsg::SCPmi>(doc);
    ASSERT_TRUE(pmi);
    auto view = std::make_shared<bvxsg::View>();
    view->setName(L"Review");
    view->cameraPoint1 = bvxmath::Tuple<float, 3>(0.0f, 0.0f, 0.5f);
    const int v = pmi->views.insert(view);
    auto cut = std::make_shared<bvxsg::Section>();
    cut->setName(L"Cut");
    const int section = pmi->pmis.insert(cut);
    pmi->sections.insert(cut);
    auto balloon = std::make_shared<bvxsg::TessPMI>(static_cast<bvxsg::PMI::PMIType>(2));
    balloon->setName(L"Balloon 1");
    const int tag = pmi->pmis.insert(balloon);
    std::vector<int> lines;
    for (int k = 0; k < pmi->pmiPolylines.size() && lines.empty(); ++k)
        if (k != tag)
            lines = pmi->pmiPolylines.getValue(k);
    ASSERT_FALSE(lines.empty());
    pmi->pmiPolylines.addChild(tag, lines);
    // The plate's mesh made a face, as reading a PMI association to it makes one.
    const auto plateOf = [](const bvxsg::SCSceneTopo& topo) {
        for (int n = 0; n < topo.nodes.size(); ++n)
            if (std::wstring(topo.nodes.getValue(n).name()) == L"Plate")
                return n;
        return -1;
    };
    {
        auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
        const int plate = plateOf(*topo);
        ASSERT_GE(plate, 0);
        ASSERT_EQ(topo->nodeMeshes.getValue(plate).size(), 1u);
        const int face = topo->faces.insert(bvxsg::Face());
        topo->nodeFaces.addChild(plate, face);
        topo->faceNodes.addChild(face, plate);
        topo->faceMeshes.addChild(face, topo->nodeMeshes.getValue(plate).front());
        pmi->pmiFaces.addChild(tag, face);
    }
    for (int k : {section, tag}) {
        pmi->viewPmis.addChild(v, k);
        pmi->addedPmis.push_back(k);
    }
    pmi->addedViews.push_back(v);
    ASSERT_EQ(save(doc, path), 0);
    EXPECT_TRUE(pmi->addedViews.empty());

    auto kit = readKit(path);
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->pmiError(), "");
    const bvxjt::JtkPMIModelView* written = nullptr;
    std::set<int> ids;
    for (int i = 0; i < kit->numAssociatedEntities(bvxjt::JtkPMI_ENTITY); ++i) {
        auto* e = dynamic_cast<const bvxjt::JtkPMIEntity*>(kit->getAssociatedEntity(bvxjt::JtkPMI_ENTITY, i));
        if (auto* asView = dynamic_cast<const bvxjt::JtkPMIModelView*>(e))
            written = asView;
        else if (e && (e->typeID() == bvxjt::JtkPMI_SECTION || e->typeID() == bvxjt::JtkPMI_BALLOON))
            ids.insert(e->getId());
    }
    ASSERT_TRUE(written) << "the new view was not written";
    EXPECT_EQ(written->getName(), "Review");
    EXPECT_EQ(ids.size(), 2u) << "the section and the balloon were not both written";
    std::set<int> members;
    for (int i = 0; i < written->numMembers(); ++i) {
        bvxjt::JtkPMIMember m;
        written->getMember(i, m);
        members.insert(m.id);
    }
    EXPECT_EQ(members, ids);

    auto back = openThroughImporter(path);
    ASSERT_TRUE(back);
    auto read = bvx::schema<bvxsg::SCPmi>(back);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(back);
    const int plate = plateOf(*topo);
    ASSERT_GE(plate, 0);
    int faces = 0;
    for (int k = 0; k < read->pmis.size(); ++k) {
        if (!read->pmis.getValue(k) || std::wstring(read->pmis.getValue(k)->name()) != L"Balloon 1")
            continue;
        ASSERT_LT(k, read->pmiFaces.size());
        for (int face : read->pmiFaces.getValue(k)) {
            ++faces;
            EXPECT_EQ(topo->faceNodes.getValue(face), std::vector<int>{plate});
            EXPECT_EQ(topo->faceMeshes.getValue(face), topo->nodeMeshes.getValue(plate));
        }
    }
    EXPECT_EQ(faces, 1) << "the balloon read back refers to no face of the plate";
}

TEST(JTSceneRoad, RealModelWrittenFromItsDocumentReadsBackAlike)
{
    if (!fs::exists(kConrod))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    JtSource src("scene-source.jt");
    ASSERT_TRUE(src.doc);
    // As if the model had come from another format: the scene road writes it anew.
    bvx::schema<bvxsg::SCInfo>(src.doc)->setFile(L"/models/conrod.stp");
    const fs::path target = scratch("conrod-scene.jt");
    ASSERT_EQ(save(src.doc, target), 0);
    auto back = openThroughImporter(target);
    ASSERT_TRUE(back);
    auto a = src.topo();
    auto b = bvx::schema<bvxsg::SCSceneTopo>(back);
    auto resA = bvx::schema<bvxsg::SCSceneRes>(src.doc);
    auto resB = bvx::schema<bvxsg::SCSceneRes>(back);
    // Leaf names in order, and the same number of triangles.
    auto leaves = [](const bvxsg::SCSceneTopo& t) {
        std::vector<std::wstring> out;
        for (int i = 0; i < t.nodes.size(); ++i)
            if (i >= t.nodeTree.size() || t.nodeTree.getValue(i).empty())
                out.push_back(t.nodes.getValue(i).name());
        return out;
    };
    EXPECT_EQ(leaves(*a), leaves(*b));
    // Triangles per leaf in order (the source shares a mesh between the nodes that show one
    // part; the written file gives each node its own).
    auto triangles = [](const bvxsg::SCSceneTopo& t, const bvxsg::SCSceneRes& res) {
        std::vector<long> out;
        for (int i = 0; i < t.nodes.size(); ++i) {
            if (i < t.nodeTree.size() && !t.nodeTree.getValue(i).empty())
                continue;
            long n = 0;
            if (i < t.nodeMeshes.size())
                for (int m : t.nodeMeshes.getValue(i)) {
                    const auto mesh = bvxmesh::MeshVertices::ofPrimitive(res, m);
                    if (mesh.valid())
                        n += static_cast<long>(mesh.triangles().size());
                }
            out.push_back(n);
        }
        return out;
    };
    const auto before = triangles(*a, *resA);
    long total = 0;
    for (long n : before)
        total += n;
    EXPECT_GT(total, 10000);
    EXPECT_EQ(before, triangles(*b, *resB));
}

namespace {

using namespace bvxjt;

// A millimetre part with a red note, a dimension, a feature control frame, an axis, a frame,
// a section and a view along -Y with roll that shows the note.
void writeSource(const fs::path& path)
{
    JtkHandle<JtkAssembly> root(JtkEntityFactory::createAssembly("Bracket.asm"));
    root->setUnits(2);
    JtkPart* part = JtkEntityFactory::createPart("Bracket");
    part->setUnits(2);
    root->addChild(part);
    const int bounds[2] = {0, 2};
    const int counts[2] = {2, 0};
    const double line[6] = {0, 0, 0, 100, 0, 0};
    int id = 10;
    for (auto [type, name] : {std::pair{JtkPMI_NOTE, "Note"}, std::pair{JtkPMI_DIMENSION, "Length"},
                              std::pair{JtkPMI_FEATURE_CONTROL_FRAME, "Flatness"}}) {
        auto* a = static_cast<JtkPMIAnnotation*>(JtkEntityFactory::createPMI(type, part));
        a->setName(name);
        a->setId(id++);
        a->setVisualPolylineData(3, 2, 1, bounds, counts, line, 0, nullptr);
        a->addAttrProperty("PMIGeometryColor", "000000ff", 0);
    }
    auto* axis = static_cast<JtkPMIReferenceAxis*>(JtkEntityFactory::createPMI(JtkPMI_REFERENCE_AXIS, part));
    axis->setName("Axis");
    const double ax[6] = {0, 0, 0, 0, 0, 50};
    axis->setAxis(ax);
    auto* frame = static_cast<JtkPMICoordinateSystem*>(JtkEntityFactory::createPMI(JtkPMI_COORDINATE_SYSTEM, part));
    frame->setName("Frame");
    const double o[3] = {10, 20, 30}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    frame->setCoordinateFrame(o, x, y);
    auto* section = static_cast<JtkPMISection*>(JtkEntityFactory::createPMI(JtkPMI_SECTION, part));
    section->setName("Cut");
    section->setPosition(0, 0, 25);
    section->setNormal(0, 0, 1);
    section->setCapDisplay(1);
    auto* view = static_cast<JtkPMIModelView*>(JtkEntityFactory::createPMI(JtkPMI_MODEL_VIEW, part));
    view->setName("Side");
    view->setViewId(1);
    view->setEyeDirection(0, -1, 0, 30);
    view->setEyePosition(0, 500, 0);
    view->setTargetPoint(0, 0, 0);
    view->addMember(10, pmiCadType(JtkPMI_NOTE), "", -1);
    JtkHandle<JtkCADExporter> exporter(JtkEntityFactory::createCADExporter());
    exporter->setExportOption(16);
    exporter->setExportPath(path.string());
    ASSERT_EQ(exporter->exportJt(root.get()), 1) << exporter->lastError();
}

// The first part down the first children.
JtkHierarchy* firstPart(JtkHierarchy* h)
{
    while (h && !dynamic_cast<JtkPart*>(h))
        h = h->numChildren() > 0 ? h->getChild(0) : nullptr;
    return h;
}

struct Entry {
    int type;
    std::wstring name;
    bool operator<(const Entry& o) const { return std::tie(type, name) < std::tie(o.type, o.name); }
    bool operator==(const Entry& o) const { return type == o.type && name == o.name; }
};

std::vector<Entry> entries(const bvxsg::SCPmi& pmi)
{
    std::vector<Entry> out;
    for (const auto& p : pmi.pmis)
        out.push_back({p->type(), p->name()});
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(JTPmiWriter, PmiAndViewsOfADocumentSurviveTheSceneRoad)
{
    const fs::path source = scratch("pmi-source.jt");
    writeSource(source);
    auto a = openThroughImporter(source);
    ASSERT_TRUE(a && a->isLoaded());
    auto pa = bvx::schema<bvxsg::SCPmi>(a);
    ASSERT_TRUE(pa);
    ASSERT_EQ(pa->views.size(), 1);
    // As if the model had come from another format: the scene road writes it anew.
    bvx::schema<bvxsg::SCInfo>(a)->setFile(L"/models/bracket.stp");
    const fs::path target = scratch("pmi-scene.jt");
    ASSERT_EQ(save(a, target), 0);

    // In the file: millimetres, the section normal as the source had it, red as "000000ff".
    auto kit = readKit(target);
    ASSERT_TRUE(kit);
    // The one part below the root carries the PMI.
    JtkHierarchy* part = firstPart(kit.get());
    ASSERT_TRUE(part);
    std::map<int, JtkPMIEntity*> byType;
    for (int i = 0; i < part->numAssociatedEntities(JtkPMI_ENTITY); ++i) {
        auto* e = dynamic_cast<JtkPMIEntity*>(part->getAssociatedEntity(JtkPMI_ENTITY, i));
        byType[e->typeID()] = e;
    }
    auto* view = dynamic_cast<JtkPMIModelView*>(byType[JtkPMI_MODEL_VIEW]);
    ASSERT_TRUE(view);
    double eye[3], dir[3], angle = 0;
    view->getEyePosition(eye);
    view->getEyeDirection(dir, angle);
    EXPECT_NEAR(eye[1], 500.0, 1e-3);
    EXPECT_NEAR(dir[1], -1.0, 1e-6);
    EXPECT_NEAR(angle, 30.0, 1e-3);
    EXPECT_EQ(view->getName(), "Side");
    ASSERT_EQ(view->numMembers(), 1);
    JtkPMIMember member;
    view->getMember(0, member);
    auto* note = byType[JtkPMI_NOTE];
    ASSERT_TRUE(note);
    EXPECT_EQ(member.id, note->getId());
    EXPECT_EQ(member.type, note->getCadType());
    EXPECT_EQ(note->getName(), "Note");
    auto* written = dynamic_cast<JtkPMIAnnotation*>(byType[JtkPMI_FEATURE_CONTROL_FRAME]);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->getTextColour(), "");  // colour B: the attribute only
    std::string key, value;
    int flag = -1;
    ASSERT_GE(written->numProperties(), 1);
    written->getAttrProperty(0, key, value, flag);
    EXPECT_EQ(key + "=" + value, "PMIGeometryColor=000000ff");
    auto* dimension = dynamic_cast<JtkPMIAnnotation*>(byType[JtkPMI_DIMENSION]);
    ASSERT_TRUE(dimension);
    EXPECT_EQ(dimension->getTextColour(), "000000ff");
    std::vector<int> bounds;
    std::vector<double> coords;
    ASSERT_TRUE(dimension->getVisualPolylineData(bounds, coords));
    ASSERT_EQ(coords.size(), 6u);
    EXPECT_NEAR(std::fabs(coords[3] - coords[0]), 100.0, 1e-3);
    auto* section = dynamic_cast<JtkPMISection*>(byType[JtkPMI_SECTION]);
    ASSERT_TRUE(section);
    double n[3], p[3];
    section->getNormal(n);
    section->getPosition(p);
    EXPECT_NEAR(n[2], 1.0, 1e-6);
    EXPECT_NEAR(p[2], 25.0, 1e-3);
    EXPECT_EQ(section->getCapDisplay(), 1);
    auto* frame = dynamic_cast<JtkPMICoordinateSystem*>(byType[JtkPMI_COORDINATE_SYSTEM]);
    auto* axis = dynamic_cast<JtkPMIReferenceAxis*>(byType[JtkPMI_REFERENCE_AXIS]);
    ASSERT_TRUE(frame && axis);
    double fo[3], fx[3], fz[3], ax[6];
    ASSERT_TRUE(frame->getCoordinateFrame(fo, fx, fz));
    EXPECT_NEAR(fo[2], 30.0, 1e-3);
    ASSERT_TRUE(axis->getAxis(ax));
    EXPECT_NEAR(std::fabs(ax[5] - ax[2]), 50.0, 1e-3);

    // Through the importer: the same PMI, the view showing the note again, equal cameras.
    auto b = openThroughImporter(target);
    ASSERT_TRUE(b && b->isLoaded());
    auto pb = bvx::schema<bvxsg::SCPmi>(b);
    ASSERT_TRUE(pb);
    EXPECT_EQ(entries(*pa), entries(*pb));  // the note comes back under its name
    ASSERT_EQ(pb->views.size(), 1);
    const bvxsg::View& va = *pa->views.getValue(0);
    const bvxsg::View& vb = *pb->views.getValue(0);
    for (unsigned char k = 0; k < 3; ++k) {
        EXPECT_NEAR(va.cameraPoint1[k], vb.cameraPoint1[k], 1e-5);
        EXPECT_NEAR(va.up[k], vb.up[k], 1e-4);
    }
    ASSERT_EQ(pb->viewPmis.size(), 1);
    ASSERT_EQ(pb->viewPmis.getValue(0).size(), 1u);
    EXPECT_EQ(pb->pmis.getValue(pb->viewPmis.getValue(0).front())->type(), 0);

    // With model views off the PMI is still written, without views or memberships.
    const fs::path noViews = scratch("pmi-no-views.jt");
    ASSERT_EQ(save(a, noViews, checkBoxes({{L"Export Model Views", L"Export Model Views", false}})), 0);
    auto plain = readKit(noViews);
    ASSERT_TRUE(plain);
    JtkHierarchy* p2 = firstPart(plain.get());
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->numAssociatedEntities(JtkPMI_ENTITY), part->numAssociatedEntities(JtkPMI_ENTITY) - 1);
    for (int i = 0; i < p2->numAssociatedEntities(JtkPMI_ENTITY); ++i)
        EXPECT_EQ(dynamic_cast<JtkPMIModelView*>(p2->getAssociatedEntity(JtkPMI_ENTITY, i)), nullptr);
}

TEST(JTPmiWriter, AMarkupAddedInTheViewerIsBakedIntoLinesAndTexts)
{
    const fs::path source = scratch("markup-source.jt");
    writeSource(source);
    auto a = openThroughImporter(source);
    ASSERT_TRUE(a && a->isLoaded());
    auto pa = bvx::schema<bvxsg::SCPmi>(a);
    ASSERT_TRUE(pa);
    // A note markup of the user's, filed beside the part's PMI and not saved yet.
    int owner = -1;
    for (int n = 0; n < pa->nodePmis.size() && owner < 0; ++n)
        if (!pa->nodePmis.getValue(n).empty())
            owner = n;
    ASSERT_GE(owner, 0);
    auto markup = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    markup->m_polyline = std::make_shared<bvxsg::Polyline>();
    markup->m_polyline->points = {bvxmath::Tuple<float, 3>(0, 0, 0.01f), bvxmath::Tuple<float, 3>(0.02f, 0, 0.01f),
                                  bvxmath::Tuple<float, 3>(0.02f, 0.01f, 0.01f)};
    markup->m_polyline->starts = {0, 3};
    markup->m_texts.resize(1);
    markup->m_texts[0].set(L"check\r");
    markup->m_texts[0].height = 0.005f;
    const int key = pa->pmis.insert(std::make_shared<bvxsg::Text3D>(L"Note (0)"));
    pa->nodePmis.addChild(owner, key);
    pa->pmiPolylines.resizeToFitKey(key, {});
    pa->pmiTexts.resizeToFitKey(key, {});
    bvxglutils::pmicolumns::markupKeys(*pa).insert(key);
    pa->addedPmis.push_back(key);
    auto table = std::make_shared<bvxgl::SCMarkup>();
    table->markupsByPmi[key] = markup;
    a->setSchema(table->type(), table);
    bvx::schema<bvxsg::SCInfo>(a)->setFile(L"/models/bracket.stp");
    const fs::path target = scratch("markup-scene.jt");
    ASSERT_EQ(save(a, target), 0);

    // The open document keeps the baked lines and text under the markup's PMI.
    ASSERT_EQ(pa->pmiPolylines.getValue(key).size(), 1u);
    ASSERT_EQ(pa->pmiTexts.getValue(key).size(), 1u);
    auto res = bvx::schema<bvxsg::SCSceneRes>(a);
    ASSERT_TRUE(res);
    const int text = pa->pmiTexts.getValue(key).front();
    EXPECT_EQ(std::wstring(res->texts.getValue(text).get()), L"check");
    EXPECT_EQ(std::wstring(res->fonts.getValue(res->textFont.getValue(text)).name()), L"Arial Unicode MS");

    // In the file the note carries the three points of its line.
    auto kit = readKit(target);
    ASSERT_TRUE(kit);
    JtkHierarchy* part = firstPart(kit.get());
    ASSERT_TRUE(part);
    bool found = false;
    for (int i = 0; i < part->numAssociatedEntities(JtkPMI_ENTITY); ++i) {
        auto* e = dynamic_cast<JtkPMIAnnotation*>(part->getAssociatedEntity(JtkPMI_ENTITY, i));
        std::vector<int> bounds;
        std::vector<double> coords;
        if (e && e->typeID() == JtkPMI_NOTE && e->getVisualPolylineData(bounds, coords) && coords.size() == 9u) {
            found = true;
            EXPECT_EQ(e->getName(), "Note (0)");
        }
    }
    EXPECT_TRUE(found) << "no note with the markup's line";

    // Reopened, the note is listed under the name the user gave it.
    auto b = openThroughImporter(target);
    ASSERT_TRUE(b && b->isLoaded());
    auto pb = bvx::schema<bvxsg::SCPmi>(b);
    ASSERT_TRUE(pb);
    std::set<std::wstring> names;
    for (const auto& p : pb->pmis)
        if (p && p->type() == 0)
            names.insert(p->name());
    EXPECT_EQ(names, (std::set<std::wstring>{L"Note", L"Note (0)"}));
}

namespace {

fs::path freshFolder(const std::string& name)
{
    const fs::path dir = scratch(name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::set<std::string> namesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// What a re-read document holds, line by line: each node's name with its text attributes, its
// colour and its box, then the mesh count and the triangle count.
std::vector<std::string> summary(const std::shared_ptr<bvx::IDocument>& doc)
{
    std::vector<std::string> lines;
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(doc);
    if (!topo || !res)
        return lines;
    for (int n = 0; n < topo->nodes.size(); ++n) {
        std::string line = bvxsys::toUtf8(topo->nodes.getValue(n).name());
        std::set<std::string> texts;
        if (attributes && n < attributes->owners.size())
            for (int a : attributes->owners.getValue(n)) {
                const auto& v = attributes->attributes.getValue(a);
                if (v && v->type() == bvxsg::IValue::VT_STRING && v->get().get())
                    texts.insert(bvxsys::toUtf8(v->key()) + "=" + bvxsys::toUtf8(v->get().get()));
            }
        for (const std::string& t : texts)
            line += " [" + t + "]";
        const int material = n < topo->nodeMaterial.size() ? topo->nodeMaterial.getValue(n) : -1;
        if (material >= 0 && material < res->meshMaterials.size()) {
            const auto& d = res->meshMaterials.getValue(material).diffuse;
            char text[80];
            std::snprintf(text, sizeof text, " colour %.3g %.3g %.3g", d[0], d[1], d[2]);
            line += text;
        }
        const int box = n < topo->nodeBox.size() ? topo->nodeBox.getValue(n) : -1;
        if (box >= 0 && box < res->boxes.size() && res->boxes.getValue(box).valid) {
            const auto& b = res->boxes.getValue(box);
            char text[160];
            std::snprintf(text, sizeof text, " box %.5g %.5g %.5g %.5g %.5g %.5g", b.min[0], b.min[1], b.min[2],
                          b.max[0], b.max[1], b.max[2]);
            line += text;
        }
        lines.push_back(line);
    }
    std::size_t triangles = 0;
    for (int m = 0; m < res->meshPrimitives.size(); ++m) {
        const bvxmesh::MeshVertices mesh = bvxmesh::MeshVertices::ofPrimitive(*res, m);
        if (mesh.valid())
            triangles += mesh.triangles().size();
    }
    lines.push_back("meshes " + std::to_string(res->meshPrimitives.size()) + " triangles " + std::to_string(triangles));
    return lines;
}

int nodeNamed(const std::shared_ptr<bvx::IDocument>& doc, const wchar_t* name, int nth)
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    for (int n = 0; topo && n < topo->nodes.size(); ++n)
        if (std::wstring(topo->nodes.getValue(n).name()) == name && nth-- == 0)
            return n;
    return -1;
}

} // namespace

// A model of a file per part (every file numbers its ids from 1) opened and saved again: into
// another folder every file comes along and reads back as the source; an attribute added to an
// inner part goes into that part's file and onto no other node.
TEST(JTExportRoads, ModelOfAFilePerPart)
{
    Model m;
    const fs::path source = freshFolder("perpart-source");
    ASSERT_EQ(save(m.doc, source / "model.jt", checkBoxes({{L"Export Combine Files", L"x", false}})), 0);
    ASSERT_EQ(namesIn(source), (std::set<std::string>{"model.jt", "Bracket.jt", "Plate.jt"}));
    const auto opened = openThroughImporter(source / "model.jt");
    ASSERT_TRUE(opened);
    const std::vector<std::string> before = summary(opened);
    ASSERT_GE(before.size(), 5u);
    EXPECT_NE(before.back(), "meshes 0 triangles 0");

    const fs::path copy = freshFolder("perpart-copy");
    ASSERT_EQ(save(opened, copy / "copy.jt"), 0);
    EXPECT_EQ(namesIn(copy), (std::set<std::string>{"copy.jt", "Bracket.jt", "Plate.jt"}));
    const auto copied = openThroughImporter(copy / "copy.jt");
    ASSERT_TRUE(copied);
    EXPECT_EQ(summary(copied), before);

    // The part's own root node (the second "Bracket": the first is the top file's partition).
    const int part = nodeNamed(opened, L"Bracket", 1);
    ASSERT_GE(part, 0);
    auto attributes = bvx::schema<bvxsg::SCAttributes>(opened);
    const int k = attributes->attributes.insert(
        std::make_shared<bvxsg::StringValue>(L"Checked by", bvxsg::makeSharedString(L"Bea")));
    attributes->owners.addChild(part, k);
    attributes->flags.insert(k, bvxsg::SCAttributes::FLAG_MODEL, bvxsg::SCAttributes::FLAG_DEFAULT);
    attributes->attributeValue = 1;
    const fs::path edited = freshFolder("perpart-edited");
    ASSERT_EQ(save(opened, edited / "model.jt"), 0);
    EXPECT_EQ(namesIn(edited), (std::set<std::string>{"model.jt", "Bracket.jt", "Plate.jt"}));
    const auto reread = openThroughImporter(edited / "model.jt");
    ASSERT_TRUE(reread);
    const std::vector<std::string> after = summary(reread);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (static_cast<int>(i) == part)
            EXPECT_NE(after[i].find("[Checked by=Bea]"), std::string::npos) << after[i];
        else
            EXPECT_EQ(after[i], before[i]);
    }
    // The unchanged part file is copied byte for byte.
    EXPECT_EQ(fileBytes(edited / "Plate.jt"), fileBytes(source / "Plate.jt"));
}

// A save that cannot be written (a full disk, a folder the user may not write) changes no byte
// of what was there and says why; a link planted at the target's name is replaced by the file,
// never written through.
TEST(JTExportRoads, AFailedSaveChangesNoByteAndNoLinkIsFollowed)
{
    Model m;
    const fs::path dir = freshFolder("jt-failing");
    std::ofstream(dir / "model.jt") << "old";
    const auto before = bvxtest::folderSnapshot(dir);
    {
        bvxexp::clearExportFailure();
        bvxtest::FileSizeLimit limit(100);
        EXPECT_EQ(save(m.doc, dir / "model.jt"), -1);
    }
    EXPECT_EQ(bvxexp::exportFailure(), L"the file is too large");
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);
    const int denied = bvxtest::withoutWriteRights([&] {
        bvxexp::clearExportFailure();
        return save(m.doc, dir / "model.jt") == -1 && bvxexp::exportFailure() == L"no permission to write there" ? 0 : 1;
    });
    EXPECT_EQ(denied, 0);
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);

    const fs::path elsewhere = freshFolder("jt-elsewhere");
    std::ofstream(elsewhere / "victim.txt") << "victim";
    fs::create_symlink(elsewhere / "victim.txt", dir / "linked.jt");
    ASSERT_EQ(save(m.doc, dir / "linked.jt"), 0);
    EXPECT_FALSE(fs::is_symlink(dir / "linked.jt"));
    EXPECT_TRUE(readKit(dir / "linked.jt"));
    EXPECT_EQ(fileBytes(elsewhere / "victim.txt"), "victim");
}

namespace {

// k parts, each placed three times (linked as peers and showing one mesh), under a root:
// part p is two separate triangles and a strip of four corners, placement i moved by i along y.
// In sub-assemblies, the root holds three peer sub-assemblies (placement i moved by i along y),
// each holding the k parts once, part p moved by p along z.
struct PlacedParts {
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::IDocument> doc;
    PlacedParts(int k, bool inSubAssemblies)
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
        const int root = b.addNode(L"Board assembly");
        // Nodes in tree order: parts placed side by side, or each bracket followed by its parts.
        std::vector<std::vector<int>> placed(static_cast<std::size_t>(k));
        std::vector<int> brackets;
        for (int i = 0; i < 3; ++i) {
            int holder = root;
            if (inSubAssemblies) {
                holder = b.addNode(L"bracket", root);
                b.setTranslation(holder, 0, static_cast<float>(i), 0);
                brackets.push_back(holder);
            }
            for (int p = 0; p < k; ++p) {
                const int node = b.addNode(L"part " + std::to_wstring(p), holder);
                b.setTranslation(node, 0, inSubAssemblies ? 0.0f : static_cast<float>(i),
                                 inSubAssemblies ? static_cast<float>(p) : 0.0f);
                placed[static_cast<std::size_t>(p)].push_back(node);
            }
        }
        peers(b, brackets);
        for (int p = 0; p < k; ++p) {
            const float x = 10.0f * static_cast<float>(p);
            const std::vector<int>& nodes = placed[static_cast<std::size_t>(p)];
            std::vector<int> meshes;
            meshes.push_back(b.addTriangles(
                nodes[0],
                {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, {x + 3, 0, 0}, {x + 4, 0, 0}, {x + 3, 1, 0}}));
            meshes.push_back(
                b.addTriangleStrip(nodes[0], {{x, 2, 0}, {x + 1, 2, 0}, {x, 3, 0}, {x + 1, 3, 0}}));
            for (int i = 1; i < 3; ++i)
                for (int m : meshes)
                    b.doc().topo->nodeMeshes.addChild(nodes[static_cast<std::size_t>(i)], m);
            peers(b, nodes);
        }
        td = b.build();
        td.info->units = bvxsg::SCInfo::UNIT_METER;
        td.info->setFile(L"/models/board.stp");
        doc = wrap(td);
    }
    static void peers(bvxtest::DocumentBuilder& b, const std::vector<int>& nodes)
    {
        for (int a : nodes)
            for (int c : nodes)
                if (a != c)
                    b.doc().topo->nodePeers.addChild(a, c);
    }
};

// Per node in order: its name, its peer count, its translation and its triangles (with how
// many of them have no area).
std::vector<std::string> placements(const std::shared_ptr<bvx::IDocument>& doc)
{
    std::vector<std::string> out;
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    if (!topo || !res)
        return out;
    for (int n = 0; n < topo->nodes.size(); ++n) {
        const int peers =
            n < topo->nodePeers.size() ? static_cast<int>(topo->nodePeers.getValue(n).size()) : 0;
        float at[3] = {0, 0, 0};
        const int t = n < topo->nodeTransform.size() ? topo->nodeTransform.getValue(n) : -1;
        if (t >= 0 && t < res->transforms.size() && res->transforms.getValue(t).isSet)
            for (unsigned char k = 0; k < 3; ++k)
                at[k] = res->transforms.getValue(t).matrix[static_cast<unsigned char>(12 + k)];
        int triangles = 0, flat = 0;
        if (n < topo->nodeMeshes.size())
            for (int m : topo->nodeMeshes.getValue(n)) {
                const auto mesh = bvxmesh::MeshVertices::ofPrimitive(*res, m);
                for (const bvxmesh::Tri& tri : mesh.triangles()) {
                    const auto a = mesh.position(mesh.vertexOf(tri.a)),
                               b = mesh.position(mesh.vertexOf(tri.b)),
                               c = mesh.position(mesh.vertexOf(tri.c));
                    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                    ++triangles;
                    flat += u[1] * v[2] - u[2] * v[1] == 0 && u[2] * v[0] - u[0] * v[2] == 0 &&
                        u[0] * v[1] - u[1] * v[0] == 0;
                }
            }
        char text[200];
        std::snprintf(text, sizeof text, "%s peers %d at %g %g %g triangles %d flat %d",
                      bvxsys::toUtf8(topo->nodes.getValue(n).name()).c_str(), peers, at[0], at[1], at[2],
                      triangles, flat);
        out.push_back(text);
    }
    return out;
}

int segmentsOfType(const fs::path& path, int type)
{
    std::string error;
    const auto file = bvxjt::detail::JtFile::open(path.string(), error);
    EXPECT_TRUE(file) << error;
    int n = 0;
    for (const auto& e : file ? file->toc() : std::vector<bvxjt::detail::TocEntry>{})
        n += e.type() == type;
    return n;
}

} // namespace

// Parts placed several times are written once and instanced: the file holds one shape per
// part, the reopened tree shows every placement where it was, linked with its peers, and the
// triangles come back as many as were written, none without area. A file per part writes one
// file for each part, not for each placement.
TEST(JTSceneRoad, PartsPlacedSeveralTimesAreWrittenOnceAndComeBackPlacedAlike)
{
    const int k = 4;
    for (const bool inSubAssemblies : {false, true}) {
        SCOPED_TRACE(inSubAssemblies);
        PlacedParts model(k, inSubAssemblies);
        const std::vector<std::string> source = placements(model.doc);
        ASSERT_EQ(source.size(), static_cast<std::size_t>(1 + 3 * k + (inSubAssemblies ? 3 : 0)));
        EXPECT_EQ(source[5],
                  inSubAssemblies ? "part 3 peers 2 at 0 0 3 triangles 4 flat 0"
                                  : "part 0 peers 2 at 0 1 0 triangles 4 flat 0");

        const fs::path one = scratch("placed.jt");
        ASSERT_EQ(save(model.doc, one), 0);
        EXPECT_EQ(segmentsOfType(one, bvxjt::detail::SegShapeLOD0), 2 * k); // a triangle and a strip shape
        const auto back = openThroughImporter(one);
        ASSERT_TRUE(back);
        EXPECT_EQ(placements(back), source);

        const fs::path dir = freshFolder("placed-per-part");
        ASSERT_EQ(save(model.doc, dir / "placed.jt", checkBoxes({{L"Export Combine Files", L"x", false}})),
                  0);
        std::set<std::string> files{"placed.jt"};
        for (int p = 0; p < k; ++p)
            files.insert("part_" + std::to_string(p) + ".jt");
        EXPECT_EQ(namesIn(dir), files);
    }
}

// The names written are the document's, whatever their script; the file's name is no node's.
TEST(JTSceneRoad, NamesWrittenAreTheDocumentsInAnyScript)
{
    struct Case {
        std::vector<std::wstring> names; // the root first, then its children
        const char* file;
    };
    const Case cases[] = {
        {{L"Board assembly", L"Fillet001_sp"}, "board.jt"},
        {{L"Fillet001_sp"}, "zeta.jt"},
        {{L"Συναρμολόγηση", L"Πλάκα"}, "greek.jt"},
        {{L"組立品", L"部品１"}, "japanese.jt"},
        {{L"تجميع", L"قطعة"}, "arabic.jt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
        const int root = b.addNode(c.names[0]);
        std::vector<int> parts{root};
        for (std::size_t i = 1; i < c.names.size(); ++i)
            parts.push_back(b.addNode(c.names[i], root));
        b.addTriangles(parts.back(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        bvxtest::TestDocument td = b.build();
        td.info->setFile(L"/models/source.stp");
        const fs::path path = scratch(c.file);
        ASSERT_EQ(save(wrap(td), path), 0);
        const auto back = openThroughImporter(path);
        ASSERT_TRUE(back);
        const auto topo = bvx::schema<bvxsg::SCSceneTopo>(back);
        ASSERT_TRUE(topo);
        std::vector<std::wstring> names;
        for (int n = 0; n < topo->nodes.size(); ++n)
            names.push_back(topo->nodes.getValue(n).name());
        EXPECT_EQ(names, c.names);
    }
}

TEST(JTPmiWriter, AViewWithItsSectionOnComesBackWithItsNoteAndSection)
{
    // A note markup and a view showing it with a section on, as the markup tool files them.
    // Read back, the note is PMI drawn from lines (no longer a markup): the frame draws such
    // rows with the section planes off, as it drew the markup (see the canvas frame tests).
    Model m;
    auto pmi = bvx::schema<bvxsg::SCPmi>(m.doc);
    ASSERT_TRUE(pmi);
    const int root = m.td.info->rootNode;
    auto markup = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    markup->m_polyline = std::make_shared<bvxsg::Polyline>();
    markup->m_polyline->points = {bvxmath::Tuple<float, 3>(0, 0, 0.02f),
                                  bvxmath::Tuple<float, 3>(0.02f, 0, 0.02f)};
    markup->m_polyline->starts = {0, 2};
    markup->m_texts.resize(1);
    markup->m_texts[0].set(L"cut here\r");
    markup->m_texts[0].height = 0.005f;
    const int note = pmi->pmis.insert(std::make_shared<bvxsg::Text3D>(L"Note (1)"));
    pmi->nodePmis.addChild(root, note);
    pmi->pmiNode.insert(note, root, -1);
    pmi->pmiPolylines.resizeToFitKey(note, {});
    pmi->pmiTexts.resizeToFitKey(note, {});
    bvxglutils::pmicolumns::markupKeys(*pmi).insert(note);
    pmi->addedPmis.push_back(note);
    auto table = std::make_shared<bvxgl::SCMarkup>();
    table->markupsByPmi[note] = markup;
    m.doc->setSchema(table->type(), table);
    auto view = std::make_shared<bvxsg::View>();
    view->setName(L"Cut view");
    view->cameraPoint1 = bvxmath::Tuple<float, 3>(0.0f, -0.5f, 0.0f);
    const int v = pmi->views.insert(view);
    pmi->nodeViews.addChild(root, v);
    pmi->viewNode.insert(v, root, -1);
    pmi->viewPmis.addChild(v, note);
    auto cut = std::make_shared<bvxsg::Section>();
    cut->setName(L"Section_0");
    cut->planePoint = bvxmath::Tuple<float, 3>(0.0f, 0.0f, 0.01f);
    cut->planeNormal = bvxmath::Tuple<float, 3>(0.0f, 0.0f, -1.0f);
    cut->sectionFlag1 = 1;
    const int p = pmi->pmis.insert(cut);
    pmi->nodePmis.addChild(root, p);
    pmi->pmiNode.insert(p, root, -1);
    bvxglutils::pmicolumns::markupKeys(*pmi).insert(p);
    pmi->addedPmis.push_back(p);
    bvxglutils::pmicolumns::viewSections(*pmi).addChild(v, pmi->sections.insert(cut));
    pmi->viewPmis.addChild(v, p);
    const fs::path target = scratch("section-view.jt");
    ASSERT_EQ(save(m.doc, target), 0);

    auto b = openThroughImporter(target);
    ASSERT_TRUE(b && b->isLoaded());
    auto pb = bvx::schema<bvxsg::SCPmi>(b);
    ASSERT_TRUE(pb);
    ASSERT_EQ(pb->views.size(), 1);
    // The view shows its note, drawn from lines of its own (PMI rows: not cut by the section)...
    const std::vector<int> shown = pb->viewPmis.size() ? pb->viewPmis.getValue(0) : std::vector<int>();
    int lines = 0;
    for (int k : shown)
        if (pb->pmis.getValue(k)->type() == 0 && std::wstring(pb->pmis.getValue(k)->name()) == L"Note (1)")
            lines = k < pb->pmiPolylines.size() ? static_cast<int>(pb->pmiPolylines.getValue(k).size()) : 0;
    EXPECT_GT(lines, 0) << "the note is not in its view";
    // ... and still turns its own section on, the plane where it was.
    auto& sections = bvxglutils::pmicolumns::viewSections(*pb);
    ASSERT_GT(sections.size(), 0);
    ASSERT_EQ(sections.getValue(0).size(), 1u);
    const bvxsg::Section& back = *pb->sections.getValue(sections.getValue(0).front());
    EXPECT_NEAR(back.planeNormal[2], -1.0f, 1e-6f);
    EXPECT_NEAR(back.planePoint[2], 0.01f, 1e-6f);
    EXPECT_EQ(back.sectionFlag1, 1);
}

namespace {

// The JT file at path given one more segment, of the type and body: the segments as they were,
// the new one after them, then the table of contents with its entry.
void addSegment(const fs::path& path, int type, const std::string& body)
{
    const std::string bytes = fileBytes(path);
    auto i32 = [&](std::size_t at) {
        std::int32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto put = [](std::string& out, std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const std::size_t toc = static_cast<std::size_t>(i32(85));
    const std::int32_t count = i32(toc);
    std::string out = bytes.substr(0, 105);
    std::string entries;
    for (std::int32_t e = 0; e < count; ++e) {
        const std::size_t at = toc + 4 + 28 * static_cast<std::size_t>(e);
        entries += bytes.substr(at, 16);
        put(entries, static_cast<std::int32_t>(out.size()));
        put(entries, i32(at + 20));
        put(entries, i32(at + 24));
        out += bytes.substr(static_cast<std::size_t>(i32(at + 16)), static_cast<std::size_t>(i32(at + 20)));
    }
    std::string id(16, '\0');
    id[0] = 'B';
    id[15] = static_cast<char>(type);
    const std::int32_t length = static_cast<std::int32_t>(24 + body.size());
    entries += id;
    put(entries, static_cast<std::int32_t>(out.size()));
    put(entries, length);
    put(entries, type << 24);
    out += id;
    put(out, type);
    put(out, length);
    out += body;
    const std::int32_t tocAt = static_cast<std::int32_t>(out.size());
    std::memcpy(&out[85], &tocAt, 4);
    put(out, count + 1);
    out += entries;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
}

} // namespace

TEST(JTExportRoads, ExportBrepFromJtKeepsOrDropsTheSourcesBrep)
{
    // A JT source with an exact B-rep segment of each kind the kit carries without decoding.
    const fs::path source = scratch("brep-source.jt");
    writeSource(source);
    addSegment(source, bvxjt::detail::SegBRep, std::string(40, '\x11'));
    addSegment(source, bvxjt::detail::SegXTBRep, std::string(24, '\x22'));
    ASSERT_EQ(segmentsOfType(source, bvxjt::detail::SegBRep), 1);
    auto doc = openThroughImporter(source);
    ASSERT_TRUE(doc && doc->isLoaded());
    const std::string sourceBytes = fileBytes(source);

    const fs::path kept = scratch("brep-kept.jt"), dropped = scratch("brep-dropped.jt");
    ASSERT_EQ(save(doc, kept, checkBoxes({{L"Export Brep from JT", L"Export Brep from JT", true}})), 0)
        << bvxsys::toUtf8(bvxexp::exportFailure());
    ASSERT_EQ(save(doc, dropped, checkBoxes({{L"Export Brep from JT", L"Export Brep from JT", false}})), 0);
    // On: the source's B-rep byte for byte; off: none of it, and the rest as it was.
    EXPECT_EQ(fileBytes(kept), sourceBytes);
    for (int type : {bvxjt::detail::SegBRep, bvxjt::detail::SegXTBRep}) {
        EXPECT_EQ(segmentsOfType(kept, type), 1) << type;
        EXPECT_EQ(segmentsOfType(dropped, type), 0) << type;
    }
    EXPECT_NE(fileBytes(kept), fileBytes(dropped));
    EXPECT_EQ(segmentsOfType(dropped, bvxjt::detail::SegShape),
              segmentsOfType(source, bvxjt::detail::SegShape));
    auto back = openThroughImporter(dropped);
    ASSERT_TRUE(back && back->isLoaded());
    EXPECT_EQ(bvx::schema<bvxsg::SCPmi>(back)->views.size(), 1);
}

// A JT 9.5 or 10.5 source (a real 9.5 file of another writer with an XT B-rep; the reader's
// board files of 9.5 and of 10.5 with LZMA segments and an XT B-rep) with an attribute added is
// updated in place: it keeps its version text and every other segment byte for byte, and reads
// back with the attribute and the properties it had; without "Export Brep from JT" its B-rep is
// left out. With new PMI it is written as a new JT 8.1 file that reads back with the added view.
TEST(JTExportRoads, Jt9And10SourcesAreUpdatedInPlace)
{
    const fs::path src = fs::path(BVX_TEST_DATA_DIR).parent_path() / "../../..";
    int dropped = 0; // XT B-rep segments left out
    for (const fs::path& from :
         {src / "jtkit/tests/data/real/quader-9.5.jt", src / "plugins/jtreadbridge/tests/data/board-9.5.jt",
          src / "plugins/jtreadbridge/tests/data/board-10.5.jt"}) {
        SCOPED_TRACE(from.filename().string());
        JtSource source("update-" + from.filename().string(), from);
        ASSERT_TRUE(source.doc && source.doc->isLoaded());
        auto topo = source.topo();
        const int node = topo->nodes.size() - 1;
        const int id = topo->nodes.getValue(node).id;
        ASSERT_GE(id, 0);
        const auto had = propertiesOf(readKit(source.path).get(), id);
        source.addAttribute(node, L"Checked by", L"Bea");
        const fs::path target = scratch("updated-" + from.filename().string());
        ASSERT_EQ(save(source.doc, target), 0) << bvxsys::toUtf8(bvxexp::exportFailure());
        std::string error;
        auto before = bvxjt::detail::JtFile::open(source.path.string(), error);
        auto after = bvxjt::detail::JtFile::open(target.string(), error);
        ASSERT_TRUE(before && after) << error;
        EXPECT_EQ(after->major(), before->major());
        EXPECT_EQ(after->minor(), before->minor());
        EXPECT_TRUE(
            std::equal(before->bytes().begin(), before->bytes().begin() + 80, after->bytes().begin()));
        ASSERT_EQ(after->toc().size(), before->toc().size());
        for (const auto& e : before->toc()) {
            if (e.id == before->lsgId())
                continue;
            const auto* copy = after->find(e.id);
            ASSERT_TRUE(copy);
            ASSERT_EQ(copy->length, e.length);
            EXPECT_TRUE(std::equal(before->bytes().begin() + e.offset,
                                   before->bytes().begin() + e.offset + e.length,
                                   after->bytes().begin() + copy->offset));
        }
        const auto props = propertiesOf(readKit(target).get(), id);
        EXPECT_EQ(props.count("Checked by") ? props.at("Checked by") : "(missing)", "Bea");
        for (const auto& [k, v] : had)
            EXPECT_EQ(props.count(k) ? props.at(k) : "(missing)", v) << k;
        auto back = openThroughImporter(target);
        ASSERT_TRUE(back && back->isLoaded());
        EXPECT_EQ(bvx::schema<bvxsg::SCSceneRes>(back)->meshPrimitives.size(),
                  bvx::schema<bvxsg::SCSceneRes>(source.doc)->meshPrimitives.size());
        // Without "Export Brep from JT" the XT B-rep is left out, and the rest stays.
        const fs::path withoutBrep = scratch("no-brep-" + from.filename().string());
        source.addAttribute(node, L"Checked by", L"Cem");
        ASSERT_EQ(save(source.doc, withoutBrep,
                       checkBoxes({{L"Export Brep from JT", L"Export Brep from JT", false}})),
                  0);
        const int xt = segmentsOfType(source.path, bvxjt::detail::SegXTBRep);
        dropped += xt;
        EXPECT_EQ(segmentsOfType(withoutBrep, bvxjt::detail::SegXTBRep), 0);
        auto stripped = bvxjt::detail::JtFile::open(withoutBrep.string(), error);
        ASSERT_TRUE(stripped) << error;
        EXPECT_EQ(stripped->toc().size() + static_cast<std::size_t>(xt), before->toc().size());
        auto open = openThroughImporter(withoutBrep);
        ASSERT_TRUE(open && open->isLoaded());
        EXPECT_EQ(bvx::schema<bvxsg::SCSceneRes>(open)->meshPrimitives.size(),
                  bvx::schema<bvxsg::SCSceneRes>(source.doc)->meshPrimitives.size());

        auto pmi = source.pmi();
        const int v = addReviewView(*pmi);
        // Owned by the root, as a view made in the window is.
        pmi->viewNode.insert(v, 0, 0);
        pmi->nodeViews.addChild(0, v);
        pmi->addedViews.push_back(v);
        const fs::path withView = scratch("with-view-" + from.filename().string());
        ASSERT_EQ(save(source.doc, withView), 0) << bvxsys::toUtf8(bvxexp::exportFailure());
        auto written = bvxjt::detail::JtFile::open(withView.string(), error);
        ASSERT_TRUE(written) << error;
        EXPECT_EQ(written->major(), 8);
        auto reopened = openThroughImporter(withView);
        ASSERT_TRUE(reopened && reopened->isLoaded());
        EXPECT_EQ(bvx::schema<bvxsg::SCPmi>(reopened)->views.size(), 1);
    }
    EXPECT_GT(dropped, 0);
}
