// The model views tree's model on documents written by the tests: which items it lists, their
// pictures and check states, clicks on views and annotations, sections, renames and Delete.
#include "ViewTreeModel.h"

#include "data/IActionFunctor.h"
#include "data/PMIRecords.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "rendermodel/SCClipping.h"
#include "rendertools/PmiColumns.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace bvxviews;

// Serves as both document and updater in one object, so the hints the model sends end up in
// update(), which keeps only their type numbers in order of arrival. Tests compare that whole list
// and so notice an extra hint as well as a lacking one.
struct RecordingDocument : bvx::IDocument, bvx::IUpdater {
    void addView(bvx::IView*) override {}
    void update(bvx::IHint* hint) override { hints.push_back(hint->getType()); }
    std::vector<short> hints;
};

// Makes the view current as the program's activation does; refuses keys in `refused`.
struct Activator : bvxsg::IActionFunctor {
    explicit Activator(std::shared_ptr<bvxsg::SCView> v) : view(std::move(v)) {}
    bool execute(const int& key) override
    {
        // Recorded before the refusal is tested, so keys holds refused attempts too.
        keys.push_back(key);
        if (key == refused)
            return false;
        // After a refusal viewValue2 keeps the view that was current before, which the view click
        // test relies on.
        view->viewValue2 = key;
        return true;
    }
    std::shared_ptr<bvxsg::SCView> view;
    std::vector<int> keys;
    int refused = -1;
};

// Accepts every key and changes nothing; the recorded keys tell for which view the sections were
// applied.
struct SectionAction : bvxsg::IActionFunctor {
    bool execute(const int& key) override { keys.push_back(key); return true; }
    std::vector<int> keys;
};

// Turns the flat item list into one string per item, with a dot for each step up the parent
// indices until a negative one ends the walk. Note goes to Top, Gear and Root, three steps, and
// becomes "...Note".
std::vector<std::wstring> outline(const ViewTreeModel& m)
{
    std::vector<std::wstring> out;
    for (const TreeItem& item : m.items()) {
        int depth = 0;
        for (int p = item.parent; p >= 0; p = m.items()[static_cast<std::size_t>(p)].parent)
            ++depth;
        out.push_back(std::wstring(static_cast<std::size_t>(depth), L'.') + item.text);
    }
    return out;
}

// Root with a part holding views 0 ("Top") and 1 (unnamed) and a part without views; a view
// set "Set" under the root holding view 2; two sections under the root, one listed in view 0.
struct Fixture {
    Fixture()
    {
        root = b.addNode(L"Root");
        gear = b.addNode(L"Gear", root);
        plain = b.addNode(L"Plain", root);
        note = b.addNote(gear, L"Note");
        top = b.addView(gear, L"Top", {note}, {});
        unnamed = b.addView(gear, L"", {}, {});
        inSet = b.addView(root, L"Set view", {}, {});
        auto& pmi = *b.doc().pmi;
        // Walks over the two member keys by address, so one body fills both; the pointer compared
        // with &sectionA decides the name. The same record goes into pmis and into sections, and
        // only the key from pmis is kept for the tree and the visibility checks.
        for (int* s : {&sectionA, &sectionB}) {
            auto record = std::make_shared<bvxsg::Section>();
            record->setName(s == &sectionA ? L"Cut A" : L"Cut B");
            *s = pmi.pmis.insert(record);
            pmi.nodePmis.addChild(root, *s);
            pmi.sections.insert(record);
        }
        // Both sections hang under Top here, which is why the outline lists both, although the
        // separate viewSections column gets a single entry.
        pmi.viewPmis.addChild(top, sectionA);
        pmi.viewPmis.addChild(top, sectionB);
        bvxglutils::pmicolumns::viewSections(pmi).addChild(top, 0);
        auto set = std::make_shared<bvxsg::ViewSet>();
        set->setName(L"Set");
        viewSet = pmi.viewSets.insert(set);
        pmi.nodePmiLists.addChild(root, viewSet);
        pmi.viewSetViews.addChild(viewSet, inSet);
        doc = b.build();
        // Ties the view to its set. It also belongs to the root node, yet the tree must list it
        // once, below "Set".
        bvxglutils::pmicolumns::viewValue(*doc.pmi).insert(inSet, viewSet, -1);
        doc.set(std::make_shared<bvxsg::SCView>());
        doc.set(std::make_shared<bvxgl::SCClipping>());
        // Needs the SCView set just above, since the activator writes the current view's key into
        // that same object.
        activator = std::make_shared<Activator>(doc.view);
        doc.view->shared = activator;
        sections = std::make_shared<SectionAction>();
        doc.pmi->shared = sections;
        document = std::make_shared<RecordingDocument>();
        // Runs after the doc.set calls so that the view and clipping schemas are among those
        // passed on; the model gets its document before fill() reads it.
        for (const auto& [id, schema] : doc.schemas)
            document->setSchema(id, schema);
        model.setDocument(document);
        model.fill();
    }
    bool shown(int key) const
    {
        // The visibility bits may be fewer than the annotations, so a key past their end counts as
        // hidden instead of being read out of range.
        const auto& bits = doc.rt->visibility.pmiVisible;
        return key < static_cast<int>(bits.size()) && bits[static_cast<std::size_t>(key)];
    }

    bvxtest::DocumentBuilder b;
    int root, gear, plain, note, top, unnamed, inSet, sectionA = -1, sectionB = -1, viewSet;
    bvxtest::TestDocument doc;
    std::shared_ptr<Activator> activator;
    std::shared_ptr<SectionAction> sections;
    std::shared_ptr<RecordingDocument> document;
    ViewTreeModel model;
};

TEST(ViewTreeModel, ListsOnlySubtreesWithViewsAndViewsOnceEach)
{
    Fixture f;
    // Plain is absent because no view lies below it, and the view without a name is shown by its
    // key, 1, as "View 1".
    EXPECT_EQ(outline(f.model), (std::vector<std::wstring>{
                                    L"Root", L".Gear", L"..Top", L"...Note", L"...Cut A", L"...Cut B",
                                    L"..View 1", L".Set", L"..Set view"}));
    // The first column is a position in the outline above: 3 is Note, 4 is Cut A and 7 is Set.
    const struct { std::size_t item; int picture; int state; } expected[] = {
        {0, 1, kStateNone},          // a node with children
        {1, 0, kStateNone},          // a node without
        {2, 0, kStateView},
        {3, 5, kStateHidden},        // a note
        {4, 12, kStateHidden},       // a section
        {7, 1, kStateNone},          // a view set takes its node's picture
    };
    for (const auto& e : expected) {
        EXPECT_EQ(f.model.items()[e.item].picture, e.picture) << e.item;
        EXPECT_EQ(f.model.stateOf(f.model.items()[e.item].data), e.state) << e.item;
    }
    // Only the view table is emptied; the links from nodes to views stay, and still not even Root
    // may be listed.
    f.doc.pmi->views.clear();   // no view at all: no tree
    f.model.fill();
    EXPECT_TRUE(f.model.items().empty());
}

TEST(ViewTreeModel, PicturesByAnnotationKind)
{
    // Each pair is an annotation type and its picture. Types 0 and 1 share picture 5, while 6 and
    // the invalid -1 fall back to picture 0.
    const std::pair<int, int> cases[] = {{0, 5}, {1, 5}, {2, 8}, {3, 7}, {4, 6}, {5, 10}, {8, 9},
                                         {10, 11}, {13, 3}, {15, 4}, {16, 2}, {17, 12}, {6, 0}, {-1, 0}};
    for (const auto& [type, picture] : cases)
        EXPECT_EQ(ViewTreeModel::pictureOfPmiType(type), picture) << type;
}

TEST(ViewTreeModel, ViewClicksMakeTheViewCurrent)
{
    Fixture f;
    // clickCheck returns the type of the hint it sent, or 0 when the click did nothing. The second
    // argument is the view an annotation stands under, so a view or node click passes -1.
    EXPECT_EQ(f.model.clickCheck({f.top, ItemKind::View}, -1), 20);
    EXPECT_EQ(f.model.stateOf({f.top, ItemKind::View}), kStateCurrentView);
    EXPECT_EQ(f.document->hints, (std::vector<short>{20}));
    f.activator->refused = f.unnamed;   // refused: no hint, nothing changes
    EXPECT_EQ(f.model.clickCheck({f.unnamed, ItemKind::View}, -1), 0);
    EXPECT_EQ(f.document->hints.size(), 1u);
    EXPECT_EQ(f.model.clickCheck({f.gear, ItemKind::Node}, -1), 0);
    // The path to the current view, the view first.
    const std::vector<std::size_t> path = f.model.pathToCurrentView();
    // Positions in the item list: Top at 2, Gear at 1, Root at 0. It also shows that the refused
    // click left Top current.
    EXPECT_EQ(path, (std::vector<std::size_t>{2, 1, 0}));
}

TEST(ViewTreeModel, AnnotationClicksAndSectionsShowAtMostOne)
{
    Fixture f;
    EXPECT_EQ(f.model.clickCheck({f.note, ItemKind::Annotation}, f.top), 11);
    EXPECT_TRUE(f.shown(f.note));
    EXPECT_EQ(f.model.clickCheck({f.note, ItemKind::Annotation}, f.top), 11);
    EXPECT_FALSE(f.shown(f.note));
    EXPECT_EQ(f.model.stateOf({f.note, ItemKind::Annotation}), kStateHidden);

    f.model.clickCheck({f.sectionA, ItemKind::Annotation}, f.top);
    EXPECT_TRUE(f.shown(f.sectionA));
    // A single entry, the key of Top: the two clicks on the note before did not run the section
    // action.
    EXPECT_EQ(f.sections->keys, (std::vector<int>{0}));   // the view's sections applied
    // Sets the bit directly so that section A is certainly shown when B is clicked; otherwise
    // finding A hidden afterwards would prove nothing.
    f.doc.rt->visibility.pmiVisible[static_cast<std::size_t>(f.sectionA)] = true;
    f.model.clickCheck({f.sectionB, ItemKind::Annotation}, f.top);
    EXPECT_TRUE(f.shown(f.sectionB));
    EXPECT_FALSE(f.shown(f.sectionA));   // the second section hides the first
    // A click on the shown section hides it and brings no other back, so a view may end with no
    // section shown.
    f.model.clickCheck({f.sectionB, ItemKind::Annotation}, f.top);
    EXPECT_FALSE(f.shown(f.sectionB));
    // Five clicks, five hints: hiding section A while showing B sends none of its own.
    EXPECT_EQ(f.document->hints, (std::vector<short>{11, 11, 11, 11, 11}));
}

TEST(ViewTreeModel, RenamesOnlyWhatTheProgramMade)
{
    Fixture f;
    // Enters the unnamed view among the created ones, which makes it renameable; Top is not
    // entered and must keep its name.
    bvxglutils::pmicolumns::createdViews(*f.doc.pmi).insert(f.unnamed);
    // The rows run in this order on one model: the blank text comes first, while view 1 still has
    // an empty name to keep.
    const struct { int key; const wchar_t* text; bool taken; const wchar_t* name; } cases[] = {
        {1, L"   ", false, L""},            // blanks only: unchanged
        {1, L"Side", true, L"Side"},
        {0, L"Front", false, L"Top"},       // came with the file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.model.rename({c.key, ItemKind::View}, c.text), c.taken) << c.key;
        EXPECT_EQ(std::wstring(f.doc.pmi->views.getValue(c.key)->name()), c.name);
    }
    // Item 6 was "View 1"; its text follows the rename without another fill().
    EXPECT_EQ(f.model.items()[6].text, L"Side");
}

TEST(ViewTreeModel, DeleteNeedsAnAnnotationClickedFirst)
{
    Fixture f;
    EXPECT_FALSE(f.model.deleteLastMarkup());
    EXPECT_TRUE(f.document->hints.empty());
    f.model.noteAnnotation({f.top, ItemKind::View});   // not an annotation
    EXPECT_EQ(f.model.lastAnnotation(), -1);
    f.model.noteAnnotation({f.note, ItemKind::Annotation});
    EXPECT_EQ(f.model.lastAnnotation(), f.note);
    // Remembering an annotation is not enough: with no markup to remove the call still returns
    // false.
    EXPECT_FALSE(f.model.deleteLastMarkup());   // it has no markup (and no markup table)
}

TEST(ViewTreeModel, KeysAbove16BitsStayWhole)
{
    Fixture f;
    auto& pmi = *f.doc.pmi;
    // A view and a note with keys past 65535: the click must reach them, not keys 0 or 1.
    while (pmi.views.size() < 70000)
        pmi.views.insert(std::make_shared<bvxsg::View>());
    // One more than the views, so the last view and the last note get different keys, 69999 and
    // 70000 when counted from 0, and a mix-up of the two would show.
    while (pmi.pmis.size() < 70001)
        pmi.pmis.insert(std::make_shared<bvxsg::Text3D>(L"n"));
    const int view = pmi.views.lastKey();
    const int note = pmi.pmis.lastKey();
    // Plain had no views and was not listed; this link brings it into the tree at the next fill().
    pmi.nodeViews.addChild(f.plain, view);
    pmi.viewPmis.addChild(view, note);
    f.model.fill();
    const auto listed = std::find_if(f.model.items().begin(), f.model.items().end(), [&](const TreeItem& item) {
        return item.data == ItemData{note, ItemKind::Annotation};
    });
    ASSERT_NE(listed, f.model.items().end());
    EXPECT_EQ(f.model.items()[static_cast<std::size_t>(listed->parent)].data, (ItemData{view, ItemKind::View}));
    EXPECT_EQ(f.model.clickCheck({view, ItemKind::View}, -1), 20);
    EXPECT_EQ(f.activator->keys.back(), view);
    f.model.clickCheck(listed->data, view);
    EXPECT_TRUE(f.shown(note));
    // 70000 & 0xFFFF is 4464, the key that would be shown had the note's key been cut to 16 bits.
    EXPECT_FALSE(f.shown(note & 0xFFFF));
}

TEST(ViewTreeModel, RefillKeepsTheShownItems)
{
    Fixture f;
    // The keep list names items by key and kind, not by position, as a refill builds the list
    // anew. Only the named items are flagged, not their parents.
    f.model.fill({{f.note, ItemKind::Annotation}, {f.inSet, ItemKind::View}});
    std::vector<std::wstring> kept;
    for (const TreeItem& item : f.model.items())
        if (item.keepVisible)
            kept.push_back(item.text);
    EXPECT_EQ(kept, (std::vector<std::wstring>{L"Note", L"Set view"}));
}

} // namespace
