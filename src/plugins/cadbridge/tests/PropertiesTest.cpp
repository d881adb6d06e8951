// The physical-properties task: per-node sums over the bodies, density from the model or the
// settings, failed bodies, tasks of two imports side by side, and the hand-over to the open
// document with hint 26.
#include "AttributeManager.h"
#include "ComputePropTask.h"
#include "DelayImporter.h"
#include "FakeApplication.h"
#include "ImporterDoc.h"
#include "TestSupport.h"
#include "data/NULLDeleter.h"
#include "framework/SchemaOf.h"

#include "bvxcad/testing.h"
#include "data/SCAttributes.h"
#include "data/SCFactory.h"
#include "data/Value.h"
#include "framework/HintCodes.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using bvxcad::testing::FakeKit;
using bvxcad::testing::ModelBuilder;
using bvxcadbridge::ComputePropTask;
using bvxcadbridge::PropertyInputs;

std::map<std::wstring, std::wstring> attributesOf(const bvxsg::SCAttributes& table, int node)
{
    std::map<std::wstring, std::wstring> out;
    if (node < 0 || node >= table.owners.size())
        return out;
    for (int key : table.owners.getValue(node)) {
        const auto& v = table.attributes.getValue(key);
        out.emplace(v->key(), v->get().get());   // the first of a name
    }
    return out;
}

void setDensitySetting(const wchar_t* text)
{
    ASSERT_TRUE(bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Settings\\Attribute").writeText(L"Density", text));
}

class PropertiesTest : public ::testing::Test {
protected:
    std::shared_ptr<bvxcad::Kit> kitRef() { return bvxsg::borrowed(kit); }

    // One node per entry of bodies, millimetres, with the bodies' properties set in the kit.
    std::shared_ptr<PropertyInputs> inputs(const std::map<int, int>& bodiesPerNode)
    {
        auto in = std::make_shared<PropertyInputs>();
        in->attributes = std::make_shared<bvxsg::SCAttributes>();
        auto model = std::make_shared<bvxcad::ModelFile>();
        in->modelFiles.push_back(model);
        for (const auto& [node, count] : bodiesPerNode) {
            for (int i = 0; i < count; ++i) {
                items.emplace_back();
                in->nodeBodies[node].push_back({model.get(), &items.back()});
            }
            in->nodeUnits[node] = {L"mm", 0.001, L"Millimeters", L"Step"};
        }
        return in;
    }

    FakeKit kit;
    std::deque<bvxcad::RepItem> items;
};

TEST_F(PropertiesTest, OneSteelBodyGetsMassVolumeDensityAndCentre)
{
    auto in = inputs({{3, 1}});
    kit.setProperties(&items[0], {-1000000, 60000, {5, 6, 7}});   // a negative volume counts as its size
    kit.setDensity(&items[0], 7800);
    ComputePropTask task(kitRef(), in);
    task.execute();
    ASSERT_EQ(task.getStatus(), bvx::IBackgroundTask::SUCCESS);
    const auto a = attributesOf(*task.withProperties(*in->attributes), 3);
    EXPECT_EQ(a.at(L"Mass"), L"7.80000 Kg");
    EXPECT_EQ(a.at(L"Volume"), L"1000000.00000 mm\u00b3");
    EXPECT_EQ(a.at(L"Area"), L"60000.00000 mm\u00b2");
    EXPECT_EQ(a.at(L"Density"), L"7800.00000 Kg/m\u00b3");
    EXPECT_EQ(a.at(L"Gravity Center : X"), L"5.00000 mm");
    EXPECT_EQ(a.at(L"Gravity Center : Z"), L"7.00000 mm");
    EXPECT_EQ(a.at(L"Unit"), L"Millimeters");
    EXPECT_EQ(a.at(L"Modeler"), L"Step");
    // The document's own table is left alone until the completion hands the result over.
    EXPECT_EQ(in->attributes->attributes.size(), 0);
}

TEST_F(PropertiesTest, ATwoBodyNodeGetsTheSumsAndEachNodeItsOwn)
{
    auto in = inputs({{1, 2}, {2, 1}});
    kit.setProperties(&items[0], {1000, 600, {0, 0, 0}});
    kit.setProperties(&items[1], {3000, 900, {4, 0, 0}});
    kit.setProperties(&items[2], {8000, 2400, {0, 0, 9}});
    for (int i = 0; i < 3; ++i)
        kit.setDensity(&items[std::size_t(i)], 1000);
    // The second node's file already says its unit: it keeps that one.
    bvxcadbridge::AttributeManager own(in->attributes);
    own.addText(L"Unit", L"Inches");
    own.flush(2);
    ComputePropTask task(kitRef(), in);
    task.setThreads(3);
    task.execute();
    const auto result = task.withProperties(*in->attributes);
    const auto one = attributesOf(*result, 1);
    EXPECT_EQ(one.at(L"Volume"), L"4000.00000 mm\u00b3");
    EXPECT_EQ(one.at(L"Area"), L"1500.00000 mm\u00b2");
    EXPECT_EQ(one.at(L"Mass"), L"0.00400 Kg");
    EXPECT_EQ(one.at(L"Gravity Center : X"), L"3.00000 mm");   // weighted by volume
    EXPECT_EQ(one.at(L"Density"), L"1000.00000 Kg/m\u00b3");
    EXPECT_EQ(one.at(L"Unit"), L"Millimeters");
    const auto two = attributesOf(*result, 2);
    EXPECT_EQ(two.at(L"Volume"), L"8000.00000 mm\u00b3");
    EXPECT_EQ(two.at(L"Mass"), L"0.00800 Kg");
    EXPECT_EQ(two.at(L"Unit"), L"Inches");
    EXPECT_EQ(two.count(L"Modeler"), 1u);
    int units = 0;
    for (int key : result->owners.getValue(2))
        units += std::wstring(result->attributes.getValue(key)->key()) == L"Unit";
    EXPECT_EQ(units, 1);
}

TEST_F(PropertiesTest, AFailedBodyLeavesTheOthers)
{
    auto in = inputs({{0, 2}, {1, 1}});
    kit.setProperties(&items[0], {1000, 600, {1, 1, 1}});
    kit.setDensity(&items[0], 2000);
    kit.setProperties(&items[1], {}, {bvxcad::Status::ReadFailed, "broken"});
    // items[2] has no properties at all in the kit: its node gets nothing.
    ComputePropTask task(kitRef(), in);
    task.execute();
    const auto result = task.withProperties(*in->attributes);
    const auto a = attributesOf(*result, 0);
    EXPECT_EQ(a.at(L"Volume"), L"1000.00000 mm\u00b3");
    EXPECT_EQ(a.at(L"Mass"), L"0.00200 Kg");
    EXPECT_TRUE(attributesOf(*result, 1).empty());
}

TEST_F(PropertiesTest, SmallPartsKeepTheirDigitsAndSheetsHaveNoMassOrVolume)
{
    struct Case {
        const char* what;
        const wchar_t* unit;
        double metresPerUnit;
        bvxcad::PhysicalProps props;
        double density;
        const wchar_t *mass, *volume, *area, *densityText;
    };
    const Case cases[] = {
        {"a 10x10x12 mm part in metres",
         L"m",
         1.0,
         {1.2e-6, 6.8e-4, {0, 0, 0}},
         7860,
         L"0.009432 Kg",
         L"0.0000012 m\u00b3",
         L"0.00068 m\u00b2",
         L"7860.00000 Kg/m\u00b3"},
        {"56 mg",
         L"mm",
         0.001,
         {56, 100, {0, 0, 0}},
         1000,
         L"0.000056 Kg",
         L"56.00000 mm\u00b3",
         L"100.00000 mm\u00b2",
         L"1000.00000 Kg/m\u00b3"},
        {"a sheet", L"mm", 0.001, {0, 600, {0, 0, 0}}, 7860, L"N/A", L"N/A", L"600.00000 mm\u00b2", L"N/A"},
        {"a sheet with round-off volume",
         L"mm",
         0.001,
         {1e-9, 600, {0, 0, 0}},
         7860,
         L"N/A",
         L"N/A",
         L"600.00000 mm\u00b2",
         L"N/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.clear();
        auto in = inputs({{0, 1}});
        in->nodeUnits[0] = {c.unit, c.metresPerUnit, L"Units", L"Step"};
        kit.setProperties(&items[0], c.props);
        kit.setDensity(&items[0], c.density);
        ComputePropTask task(kitRef(), in);
        task.execute();
        const auto a = attributesOf(*task.withProperties(*in->attributes), 0);
        EXPECT_EQ(a.at(L"Mass"), c.mass);
        EXPECT_EQ(a.at(L"Volume"), c.volume);
        EXPECT_EQ(a.at(L"Area"), c.area);
        EXPECT_EQ(a.at(L"Density"), c.densityText);
    }
}

TEST_F(PropertiesTest, UnknownDensityFallsBackToTheSettingsValue)
{
    struct Case { const wchar_t* setting; const wchar_t* mass; const wchar_t* density; };
    const Case cases[] = {{L"7860.0", L"7.86000 Kg", L"7860.00000 Kg/m\u00b3"},
                          {L"", L"0.00000 Kg", L"0.00000 Kg/m\u00b3"},
                          {L"heavy", L"0.00000 Kg", L"0.00000 Kg/m\u00b3"}};
    for (const Case& c : cases) {
        items.clear();
        auto in = inputs({{0, 1}});
        kit.setProperties(&items[0], {1000000, 60000, {0, 0, 0}});   // density left unknown (-1)
        // The import makes the task before the program has written its default density (a
        // fresh profile opening the file of its command line): the value at the run counts.
        setDensitySetting(L"");
        ComputePropTask task(kitRef(), in);
        setDensitySetting(c.setting);
        task.execute();
        EXPECT_EQ(task.densityText(), c.setting);
        const auto result = task.withProperties(*in->attributes);
        const auto a = attributesOf(*result, 0);
        EXPECT_EQ(a.at(L"Mass"), c.mass) << c.setting;
        EXPECT_EQ(a.at(L"Density"), c.density) << c.setting;
    }
}

TEST_F(PropertiesTest, EachImportsTaskKeepsItsOwnModelAndHandsItsResultOver)
{
    bvxcadbridge::DelayImporter importer(kitRef(), L"/nowhere/Lang");
    cbtest::RecordingStatus status;
    std::vector<bvx::IBackgroundTask*> tasks;
    std::vector<const bvxcad::RepItem*> bodies;
    for (double size : {10.0, 20.0}) {
        ModelBuilder b(bvxcad::Modeller::Step, 1.0, true);
        bvxcad::RepItem& body = b.item(b.part(b.root("Block")), bvxcad::ItemKind::Brep);
        b.box(body, {0, 0, 0}, {size, size, size});
        kit.setProperties(&body, {size * size * size, 6 * size * size, {size / 2, size / 2, size / 2}});
        kit.setDensity(&body, 1000);
        const std::string path = "/m/block" + std::to_string(int(size)) + ".step";
        kit.addFile(path, b.build());
        auto doc = importer.createDocument(bvxsg::createFactory(), std::wstring(path.begin(), path.end()).c_str(), false);
        ASSERT_EQ(doc->load(-1, -1, nullptr, &status), 0);
        tasks.push_back(importer.postCompute());
        ASSERT_TRUE(tasks.back());
    }
    // The first import's task runs after the second import, on its own model.
    kit.addFile("/m/block10.step", nullptr, {bvxcad::Status::ReadFailed, "gone"});
    tasks[0]->execute();
    auto* first = static_cast<ComputePropTask*>(tasks[0]);
    EXPECT_EQ(attributesOf(*first->withProperties(*first->inputs()->attributes), 0).at(L"Volume"), L"1000.00000 mm\u00b3");

    // The answer names its document: one that no longer holds the import's table (File New or
    // another open since) gets nothing.
    {
        auto* second = static_cast<ComputePropTask*>(tasks[1]);
        second->execute();
        ASSERT_EQ(second->getStatus(), bvx::IBackgroundTask::SUCCESS);
        cbtest::FakeApplication renewed;
        renewed.document->setSchema(bvxsg::SID_ATTRIBUTES, std::make_shared<bvxsg::SCAttributes>());
        const auto empty = renewed.document->getSchema(bvxsg::SID_ATTRIBUTES);
        ComputePropTask::onPropertiesComputed(tasks[1], &renewed);
        EXPECT_EQ(renewed.document->getSchema(bvxsg::SID_ATTRIBUTES), empty);
        EXPECT_TRUE(renewed.updater->codes.empty());
        tasks[1] = nullptr;
    }

    // The document that still holds the import's table gets the computed one.
    cbtest::FakeApplication app;
    app.document->setSchema(bvxsg::SID_ATTRIBUTES, first->inputs()->attributes);
    ComputePropTask::onPropertiesComputed(tasks[0], &app);   // deletes the task
    auto table = bvx::schema<bvxsg::SCAttributes>(app.document);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->attributeValue, 1);
    EXPECT_EQ(attributesOf(*table, 0).at(L"Mass"), L"0.00100 Kg");
    ASSERT_EQ(app.updater->codes, std::vector<short>{bvx::HINT_PHYSICAL_PROPERTIES});
    EXPECT_EQ(app.updater->documents[0], app.document);

    // A failed or cancelled task hands nothing over and is deleted all the same.
    auto in = inputs({{0, 1}});
    auto* cancelled = new ComputePropTask(kitRef(), in);
    cbtest::FakeApplication other;
    other.document->setSchema(bvxsg::SID_ATTRIBUTES, in->attributes);
    cancelled->cancel();
    cancelled->execute();
    EXPECT_EQ(cancelled->getStatus(), bvx::IBackgroundTask::FAILED);
    ComputePropTask::onPropertiesComputed(cancelled, &other);
    EXPECT_EQ(other.document->getSchema(bvxsg::SID_ATTRIBUTES), in->attributes);
    EXPECT_TRUE(other.updater->codes.empty());
}

// The user edits an attribute of the shown model while the properties are computed: the
// completion writes them into the table as it is then, and the edit stays.
TEST_F(PropertiesTest, AnAttributeEditedWhileTheTaskRunsIsKept)
{
    auto in = inputs({{0, 1}});
    kit.setProperties(&items[0], {1000, 600, {0, 0, 0}});
    kit.setDensity(&items[0], 1000);
    auto* task = new ComputePropTask(kitRef(), in);
    task->execute();
    bvxcadbridge::AttributeManager edit(in->attributes);
    edit.addText(L"Finish", L"Anodised");
    edit.flush(0);
    cbtest::FakeApplication app;
    app.document->setSchema(bvxsg::SID_ATTRIBUTES, in->attributes);
    ComputePropTask::onPropertiesComputed(task, &app);
    const auto table = bvx::schema<bvxsg::SCAttributes>(app.document);
    ASSERT_TRUE(table);
    const auto a = attributesOf(*table, 0);
    EXPECT_EQ(a.at(L"Finish"), L"Anodised");
    EXPECT_EQ(a.at(L"Mass"), L"0.00100 Kg");
}

// The task keeps the models whose bodies it computes; a model without bodies (a mesh file) is
// let go with its arrays once it is converted.
TEST_F(PropertiesTest, OnlyModelsWithBodiesStayAfterTheImport)
{
    bvxcadbridge::DelayImporter importer(kitRef(), L"/nowhere/Lang");
    cbtest::RecordingStatus status;
    for (const bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "mesh" : "solid");
        ModelBuilder b(mesh ? bvxcad::Modeller::Stl : bvxcad::Modeller::Step, 1.0, true);
        bvxcad::RepItem& body = b.item(b.part(b.root("Block")), mesh ? bvxcad::ItemKind::PolyBrep : bvxcad::ItemKind::Brep);
        if (mesh) {
            // One triangle, as the STL reader gives it: a tessellation and no B-rep.
            bvxcad::Tess3D& t = b.tess(body);
            t.coords = {0, 0, 0, 1, 0, 0, 0, 1, 0};
            t.indices = {0, 0, 1, 1, 2, 2};
            t.faces.emplace_back().sizes = {1};
            t.recomputeNormals = true;
        } else {
            b.box(body, {0, 0, 0}, {1, 2, 3});
        }
        const std::string path = mesh ? "/m/block.stl" : "/m/block.step";
        kit.addFile(path, b.build());
        auto doc = importer.createDocument(bvxsg::createFactory(), std::wstring(path.begin(), path.end()).c_str(), false);
        ASSERT_EQ(doc->load(-1, -1, nullptr, &status), 0);
        std::unique_ptr<bvx::IBackgroundTask> task(importer.postCompute());
        ASSERT_TRUE(task);
        const PropertyInputs& in = *static_cast<ComputePropTask*>(task.get())->inputs();
        EXPECT_EQ(in.modelFiles.size(), mesh ? 0u : 1u);
        EXPECT_EQ(in.nodeBodies.empty(), mesh);
    }
}

// The model (and with it the reader process that keeps its engine document) goes with the
// import's task, although the importer keeps its last document until the next import: after
// File New nothing of the last model is left.
TEST_F(PropertiesTest, TheModelGoesWithItsTaskNotWithTheImportersLastDocument)
{
    bvxcadbridge::DelayImporter importer(kitRef(), L"/nowhere/Lang");
    cbtest::RecordingStatus status;
    ModelBuilder b(bvxcad::Modeller::Step, 1.0, true);
    b.box(b.item(b.part(b.root("Block")), bvxcad::ItemKind::Brep), {0, 0, 0}, {1, 2, 3});
    kit.addFile("/m/kept.step", b.build());
    auto doc = importer.createDocument(bvxsg::createFactory(), L"/m/kept.step", false);
    ASSERT_EQ(doc->load(-1, -1, nullptr, &status), 0);
    std::unique_ptr<bvx::IBackgroundTask> task(importer.postCompute());
    ASSERT_TRUE(task);
    ASSERT_EQ(static_cast<ComputePropTask*>(task.get())->inputs()->modelFiles.size(), 1u);
    const std::weak_ptr<const bvxcad::ModelFile> model = static_cast<ComputePropTask*>(task.get())->inputs()->modelFiles[0];
    kit.addFile("/m/kept.step", nullptr, {bvxcad::Status::ReadFailed, "gone"}); // the kit lets go of its copy
    doc.reset();
    task.reset(); // the task's completion deletes it
    ASSERT_TRUE(importer.currentDocument());
    EXPECT_TRUE(model.expired());
}

} // namespace
