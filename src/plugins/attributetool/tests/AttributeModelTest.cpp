// The attribute grid's model on documents written by the tests: rows, captions, search,
// changes on instances, additions and deletions, and the density setting.
#include "AttributeModel.h"

#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "framework/DocumentLinks.h"
#include "platform/Registry.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>

namespace {

using bvxattr::AddOutcome;
using bvxattr::AttributeModel;

struct FlaggedDocument : bvx::IDocument, bvx::IModifiedFlag {
    void markModified() override { modified = true; }
    bool modified = false;
};

std::shared_ptr<FlaggedDocument> documentOf(const bvxtest::TestDocument& doc)
{
    auto document = std::make_shared<FlaggedDocument>();
    for (const auto& [id, schema] : doc.schemas)
        document->setSchema(id, schema);
    return document;
}

std::vector<std::wstring> names(const AttributeModel& m)
{
    std::vector<std::wstring> out;
    for (const auto& row : m.rows())
        out.push_back(row.name + L"=" + row.value);
    return out;
}

// Root / Assembly / Bolt (with two attributes, a deleted one between them) and a second bolt
// that repeats the first with its own, differently ordered list.
struct Fixture {
    Fixture()
    {
        root = b.addNode(L"Root");
        assembly = b.addNode(L"Assembly", root);
        bolt = b.addNode(L"Bolt", assembly);
        other = b.addNode(L"Bolt copy", assembly);
        empty = b.addNode(L"Empty", root);
        b.setInstance(bolt, 7, 7);
        b.setInstance(other, 8, 7);
        material = b.addAttribute(bolt, L"Material", L"Steel");
        deleted = b.addAttribute(bolt, L"Old", L"gone");
        mass = b.addAttribute(bolt, L"Mass", L"12 g");
        b.addAttribute(other, L"Mass", L"12 g");        // the copy lists Mass first
        b.addAttribute(other, L"Material", L"Steel");
        b.addAttribute(empty, L"Shape", L"Round");
        doc = b.build();
        doc.attributes->flags.setValue(deleted, bvxsg::SCAttributes::FLAG_SKIPPED);
        document = documentOf(doc);
        model.setDocument(document);
    }
    void select(int node)
    {
        doc.rt->selection.nodes.clear();
        doc.rt->selection.nodes.insert(node);
        model.showCurrentNode();
    }
    const std::vector<int>& list(int node) const { return doc.attributes->owners.getValue(node); }
    std::wstring valueOf(int key) const { return doc.attributes->attributes.getValue(key)->get().get(); }

    bvxtest::DocumentBuilder b;
    int root, assembly, bolt, other, empty, material, deleted, mass;
    bvxtest::TestDocument doc;
    std::shared_ptr<FlaggedDocument> document;
    AttributeModel model;
};

TEST(AttributeModel, RowsAndCaptions)
{
    Fixture f;
    f.select(f.bolt);
    EXPECT_EQ(f.model.caption(), L"Root / Assembly / Bolt");
    EXPECT_EQ(names(f.model), (std::vector<std::wstring>{L"Material=Steel", L"Mass=12 g"}));   // the deleted one left out
    EXPECT_EQ(f.model.rows()[1].position, 2);

    f.select(f.assembly);   // a node without attributes: the group row (and "<Add New>") only
    EXPECT_TRUE(f.model.hasGroup());
    EXPECT_EQ(f.model.caption(), L"Root / Assembly");
    EXPECT_TRUE(f.model.rows().empty());

    f.doc.rt->selection.nodes.clear();   // no current node: node 0 under the root's name
    f.model.showCurrentNode();
    EXPECT_EQ(f.model.caption(), L"Root");
    EXPECT_EQ(f.model.node(), 0);
}

TEST(AttributeModel, CaptionStopsOnACycleAndAtAMissingName)
{
    Fixture f;
    f.doc.topo->nodeTree.addChild(f.bolt, f.root);   // a broken file: the root under its own grandchild
    f.model.setDocument(f.document);
    EXPECT_EQ(f.model.pathOf(f.bolt), L"Root / Assembly / Bolt");
    EXPECT_EQ(f.model.pathOf(f.root), L"Assembly / Bolt / Root");
    EXPECT_EQ(f.model.pathOf(99), L"");   // no such node
}

TEST(AttributeModel, SearchOnNamesAndValuesPastADeletedRow)
{
    Fixture f;
    f.select(f.bolt);
    const struct { const wchar_t* text; std::vector<bool> shown; } cases[] = {
        {L"", {true, true}},
        {L"MASS", {false, true}},     // a name, any case
        {L"steel", {true, false}},    // a value only
        {L"gone", {false, false}},    // the deleted attribute's value finds nothing
        {L"zzz", {false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.model.matches(c.text), c.shown) << std::string(c.text, c.text + wcslen(c.text));
}

TEST(AttributeModel, ChangeReachesInstancesByName)
{
    Fixture f;
    f.select(f.bolt);
    EXPECT_FALSE(f.model.commit(1, L"12 g"));   // the text did not change
    EXPECT_FALSE(f.document->modified);
    ASSERT_TRUE(f.model.commit(1, L"14 g"));
    EXPECT_EQ(f.valueOf(f.mass), L"14 g");
    EXPECT_EQ(f.doc.attributes->flags.getValue(f.mass), 2);
    // The copy's list holds Mass at position 0, not 2: its own Mass changed, its Material did not.
    EXPECT_EQ(f.valueOf(f.list(f.other)[0]), L"14 g");
    EXPECT_EQ(f.valueOf(f.list(f.other)[1]), L"Steel");
    EXPECT_TRUE(f.document->modified);
    EXPECT_EQ(f.doc.attributes->attributeValue, 1);
    EXPECT_TRUE(f.model.rows()[1].userChanged);
    EXPECT_FALSE(f.model.rows()[0].userChanged);
    // Shown again (another node, then this one): the change is still marked as the user's.
    f.select(f.other);
    f.select(f.bolt);
    EXPECT_TRUE(f.model.rows()[1].userChanged);
    EXPECT_FALSE(f.model.rows()[0].userChanged);

    // Equal lists: the same position.
    f.select(f.other);
    ASSERT_TRUE(f.model.commit(1, L"Iron"));
    EXPECT_EQ(f.valueOf(f.material), L"Iron");
}

// A part's computed properties; a changed density brings a new mass, read in either locale.
TEST(AttributeModel, ADensityTypedInAnyLocaleRecomputesTheMass)
{
    struct Case {
        const char* locale;
        const wchar_t* volume;
        const wchar_t* density; // stored
        const wchar_t* mass;    // stored
        const wchar_t* typed;
        const wchar_t* storedDensity; // nullptr: refused, nothing changes
        const wchar_t* storedMass;
        const wchar_t* shownMass = nullptr;
    };
    const Case cases[] = {
        {"en_US.UTF-8", L"1000000.00000 mm\u00b3", L"7860.00000 Kg/m\u00b3", L"7.86000 Kg", L"1000",
         L"1000.00000 Kg/m\u00b3", L"1.00000 Kg", L"1.000 Kg"},
        {"en_US.UTF-8", L"1000000.00000 mm\u00b3", L"7860.00000 Kg/m\u00b3", L"7.86000 Kg",
         L"0.5e3 Kg/m\u00b3", L"500.00000 Kg/m\u00b3", L"0.50000 Kg", L"0.5000 Kg"},
        {"de_DE.UTF-8", L"1000000.00000 mm\u00b3", L"7860.00000 Kg/m\u00b3", L"7.86000 Kg", L"1,5",
         L"1.50000 Kg/m\u00b3", L"0.00150 Kg", L"1.500 g"},
        // A part in metres: its small mass keeps its digits.
        {"en_US.UTF-8", L"0.0000012 m\u00b3", L"7860.00000 Kg/m\u00b3", L"0.009432 Kg", L"1000",
         L"1000.00000 Kg/m\u00b3", L"0.00120 Kg", L"1.200 g"},
        // A file's density in g/cm³ and a mass in grams.
        {"en_US.UTF-8", L"1000.00000 mm\u00b3", L"7.85000 g/cm\u00b3", L"7.85000 g", L"2.7",
         L"2.70000 g/cm\u00b3", L"2.70000 g", L"2.700 g"},
        {"en_US.UTF-8", L"1000000.00000 mm\u00b3", L"7860.00000 Kg/m\u00b3", L"7.86000 Kg", L"1,5", nullptr,
         nullptr},
        {"en_US.UTF-8", L"1000000.00000 mm\u00b3", L"7860.00000 Kg/m\u00b3", L"7.86000 Kg", L"heavy", nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.locale << " " << std::string(c.typed, c.typed + std::wcslen(c.typed)));
        setenv("LC_ALL", c.locale, 1);
        bvxtest::DocumentBuilder b;
        const int root = b.addNode(L"Root");
        const int part = b.addNode(L"Part", root);
        b.addAttribute(part, L"Volume", c.volume);
        const int density = b.addAttribute(part, L"Density", c.density);
        const int mass = b.addAttribute(part, L"Mass", c.mass);
        bvxtest::TestDocument doc = b.build();
        doc.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
        auto document = documentOf(doc);
        AttributeModel model;
        model.setDocument(document);
        model.showNode(part, true);
        const bool stored = model.commit(1, c.typed);
        const auto text = [&](int key) {
            return std::wstring(doc.attributes->attributes.getValue(key)->get().get());
        };
        if (!c.storedDensity) {
            EXPECT_FALSE(stored);
            EXPECT_FALSE(model.refusal().empty());
            EXPECT_EQ(text(density), c.density);
            EXPECT_EQ(text(mass), c.mass);
            EXPECT_FALSE(document->modified);
            continue;
        }
        EXPECT_TRUE(stored);
        EXPECT_TRUE(model.refusal().empty());
        EXPECT_EQ(text(density), c.storedDensity);
        EXPECT_EQ(text(mass), c.storedMass);
        EXPECT_EQ(model.rows()[2].value, c.storedMass);
        EXPECT_EQ(model.rows()[2].shown, c.shownMass); // the pane shows the new mass
        EXPECT_TRUE(document->modified);
    }
    setenv("LC_ALL", "en_US.UTF-8", 1);
}

TEST(AttributeModel, QuantitiesShowFourSignificantDigitsAndKeepTheirStoredText)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* stored;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"Center X", L"80.00000 mm", L"80.00 mm"},
        {L"Center Y", L"-0.00012 m", L"-0.0001200 m"},
        {L"Area", L"0.0000093 m\u00b2", L"0.000009300 m\u00b2"},
        {L"Volume", L"1.2e-9 m\u00b3", L"1.200e-9 m\u00b3"},
        {L"Volume", L"1000000.00000 mm\u00b3", L"1000000 mm\u00b3"},
        {L"Density", L"7860.00000 Kg/m\u00b3", L"7860 Kg/m\u00b3"},
        {L"Mass", L"7.86000 Kg", L"7.860 Kg"},
        {L"Mass", L"0.20350 Kg", L"0.2035 Kg"},
        {L"Mass", L"0.000056 Kg", L"56.00 mg"},
        {L"Mass", L"0.00150 Kg", L"1.500 g"},
        // Texts the program did not write that way stay as they are.
        {L"Mass", L"12 g", L"12 g"},
        {L"Mass", L"N/A", L"N/A"},
        {L"Part number", L"007", L"007"},
        {L"Weight", L"1.5 inch bolt", L"1.5 inch bolt"},
        {L"Ratio", L"767.20130", L"767.20130"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.stored, c.stored + std::wcslen(c.stored)));
        bvxtest::DocumentBuilder b;
        const int root = b.addNode(L"Root");
        const int part = b.addNode(L"Part", root);
        const int key = b.addAttribute(part, c.name, c.stored);
        bvxtest::TestDocument doc = b.build();
        auto document = documentOf(doc);
        AttributeModel model;
        model.setDocument(document);
        model.showNode(part, true);
        ASSERT_EQ(model.rows().size(), 1u);
        EXPECT_EQ(model.rows()[0].value, c.stored);
        EXPECT_EQ(model.rows()[0].shown, c.shown);
        // The shown text left as it is in the editor changes nothing: the stored digits stay.
        EXPECT_FALSE(model.commit(0, c.shown));
        EXPECT_EQ(std::wstring(doc.attributes->attributes.getValue(key)->get().get()), c.stored);
        EXPECT_FALSE(document->modified);
    }
}

TEST(AttributeModel, AddingNames)
{
    Fixture f;
    f.select(f.bolt);
    const struct { const wchar_t* name; AddOutcome outcome; } cases[] = {
        {L"   ", AddOutcome::BlankName},
        {L"", AddOutcome::BlankName},
        {L"mass", AddOutcome::NameShown},        // shown on this node, other case
        {L"Old", AddOutcome::Added},             // only a deleted attribute had it
        {L"Shape", AddOutcome::Added},           // another node's name
        {L"  Finish  ", AddOutcome::Added},      // stored trimmed
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.model.add(c.name, L" v "), c.outcome) << std::string(c.name, c.name + wcslen(c.name));
    const int finish = f.list(f.bolt).back();
    EXPECT_EQ(std::wstring(f.doc.attributes->attributes.getValue(finish)->key()), L"Finish");
    EXPECT_EQ(f.valueOf(finish), L"v");
    EXPECT_EQ(f.doc.attributes->flags.getValue(finish), 4);
    EXPECT_EQ(f.list(f.other).back(), finish);   // the instance shares the key
    EXPECT_EQ(f.model.rows().back().position, static_cast<int>(f.list(f.bolt).size()) - 1);
    EXPECT_TRUE(f.document->modified);
    EXPECT_EQ(f.model.add(L"Empty value", L""), AddOutcome::Added);
    EXPECT_EQ(f.model.rows().back().value, L"");
}

TEST(AttributeModel, DeleteMarksTheNodeAndItsInstances)
{
    Fixture f;
    f.select(f.bolt);
    ASSERT_TRUE(f.model.remove(0));   // Material
    EXPECT_EQ(f.doc.attributes->flags.getValue(f.material), bvxsg::SCAttributes::FLAG_SKIPPED);
    EXPECT_EQ(f.doc.attributes->flags.getValue(f.list(f.other)[1]), bvxsg::SCAttributes::FLAG_SKIPPED);
    EXPECT_EQ(f.doc.attributes->flags.getValue(f.list(f.other)[0]), bvxsg::SCAttributes::FLAG_MODEL);
    EXPECT_EQ(names(f.model), (std::vector<std::wstring>{L"Mass=12 g"}));
    EXPECT_FALSE(f.model.remove(5));   // past the rows ("<Add New>" is no row of the model)
    f.select(f.other);
    EXPECT_EQ(names(f.model), (std::vector<std::wstring>{L"Mass=12 g"}));
}

TEST(AttributeModel, WithoutTablesNothingHappens)
{
    auto document = std::make_shared<FlaggedDocument>();
    AttributeModel model;
    model.setDocument(document);
    EXPECT_FALSE(model.showCurrentNode());
    model.showNode(3, true);
    EXPECT_FALSE(model.hasGroup());
    EXPECT_EQ(model.add(L"A", L"B"), AddOutcome::NoNode);
    EXPECT_FALSE(model.commit(0, L"x"));
    EXPECT_FALSE(document->modified);
}

TEST(DensitySetting, WrittenOnlyWhenEmpty)
{
    auto key = [] { return bvxsys::RegistryKey::open(bvxattr::kAttributeSettingsKey, true); };
    key().deleteValue(L"Density");
    EXPECT_EQ(bvxattr::ensureDensity(), L"7860.0");
    EXPECT_EQ(key().readText(L"Density").value_or(L""), L"7860.0");
    ASSERT_TRUE(key().writeText(L"Density", L""));
    EXPECT_EQ(bvxattr::ensureDensity(), L"7860.0");
    ASSERT_TRUE(key().writeText(L"Density", L"2700"));
    EXPECT_EQ(bvxattr::ensureDensity(), L"2700");
    EXPECT_EQ(key().readText(L"Density").value_or(L""), L"2700");
}

} // namespace
