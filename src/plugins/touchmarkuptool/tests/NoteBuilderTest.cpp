// Touch notes: the description's lines as texts, their size from the root's box, the PMI record
// and its links, the proposed name, and the model view each note is filed under.
#include "NoteBuilder.h"
#include "TouchTestDoc.h"

#include "data/PMIRecords.h"
#include "data/SchemaIds.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "framework/HintCodes.h"
#include "rendertools/PmiColumns.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace touchtest;

namespace {

const bvxsg::Container<int, bvxsg::Text>& textsOf(const Doc& d)
{
    return d.td.res ? d.td.res->texts : d.td.scene->texts;
}

// A note tapped at the middle of the view.
int tapNote(Doc& d, std::shared_ptr<bvxtouch::MarkupManipulator> m)
{
    d.markup->active = true;
    d.markup->mode = bvxtouch::MODE_NOTE;
    const int before = d.td.pmi->pmis.size();
    m->mouseButtonDown(bvxgl::NOT_CONSUMED, 1, bvxgl::BUTTON_LEFT, 200, 150);
    m->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, 200, 150);
    return d.td.pmi->pmis.size() > before ? d.td.pmi->pmis.size() - 1 : -1;
}

} // namespace

TEST(NoteBuilder, DescriptionLinesBecomeTexts)
{
    struct Case
    {
        const wchar_t* description;
        std::vector<std::wstring> lines;
    };
    const std::vector<Case> cases = {
        {L"Bore\n\nDepth", {L"Bore", L"Depth"}},
        {L"Bore\r\nDepth", {L"Bore", L"Depth"}},
        {L"Bore\n\r\nDepth", {L"Bore", L"", L"Depth"}},
        {L"Only one", {L"Only one"}},
    };
    for (auto form : {bvxtest::GeometryForm::Records, bvxtest::GeometryForm::Buffers})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "form " << int(form) << ", " << testing::PrintToString(std::wstring(c.description)));
            Doc d = makeDoc(form);
            d.dialog->ok(c.description);
            const int k = tapNote(d, d.manipulator());
            ASSERT_GE(k, 0);
            const auto& texts = textsOf(d);
            const std::vector<int>& keys = d.td.pmi->pmiTexts.getValue(k);
            ASSERT_EQ(keys.size(), c.lines.size());
            for (std::size_t i = 0; i < keys.size(); ++i)
                EXPECT_EQ(std::wstring(texts.getValue(keys[i]).get()), c.lines[i]);
            // Each line one line height below the one before, along the screen's vertical.
            for (std::size_t i = 1; i < keys.size(); ++i) {
                const auto& above = texts.getValue(keys[i - 1]);
                const auto& below = texts.getValue(keys[i]);
                const V3 a = d.screenOf(V3(above.placement[12], above.placement[13], above.placement[14]));
                const V3 b = d.screenOf(V3(below.placement[12], below.placement[13], below.placement[14]));
                EXPECT_NEAR(a[0], b[0], 0.01f);
                EXPECT_GT(b[1], a[1]);
            }
        }
}

TEST(NoteBuilder, RecordAndLinks)
{
    for (auto form : {bvxtest::GeometryForm::Records, bvxtest::GeometryForm::Buffers}) {
        Doc d = makeDoc(form);
        auto m = d.manipulator();
        d.dialog->ok(L"Bore\nDepth", L"Hole");
        const int k = tapNote(d, m);
        ASSERT_GE(k, 0);
        auto& pmi = *d.td.pmi;
        EXPECT_EQ(std::wstring(pmi.pmis.getValue(k)->name()), L"Hole");
        EXPECT_EQ(pmi.pmis.getValue(k)->type(), bvxsg::PMI::PMI_TEXT3D);
        EXPECT_EQ(pmi.pmiNode.getValue(k), d.root);
        const auto& under = pmi.nodePmis.getValue(d.root);
        EXPECT_NE(std::find(under.begin(), under.end(), k), under.end());
        const auto& keys = pmi.pmiTexts.getValue(k);
        ASSERT_EQ(keys.size(), 2u);
        const auto& textFont = d.td.res ? d.td.res->textFont : d.td.scene->textFont;
        const auto& fontTexts = d.td.res ? d.td.res->fontTexts : d.td.scene->fontTexts;
        const auto& nodeTexts = d.td.topo->nodeTexts.getValue(d.root);
        for (int t : keys) {
            EXPECT_EQ(textFont.getValue(t), m->noteFont());
            const auto& ofFont = fontTexts.getValue(m->noteFont());
            EXPECT_NE(std::find(ofFont.begin(), ofFont.end(), t), ofFont.end());
            EXPECT_NE(std::find(nodeTexts.begin(), nodeTexts.end(), t), nodeTexts.end());
        }
        // Shown at once, announced, and note mode ended.
        ASSERT_LT(k, int(d.td.rt->visibility.pmiVisible.size()));
        EXPECT_TRUE(d.td.rt->visibility.pmiVisible[std::size_t(k)]);
        EXPECT_NE(std::find(d.app->updater->codes.begin(), d.app->updater->codes.end(), bvx::HINT_PMI_FROM_MARKUP),
                  d.app->updater->codes.end());
        EXPECT_EQ(d.markup->mode, bvxtouch::MODE_NONE);
    }
}

TEST(NoteBuilder, ProposedNamesCountTheNotes)
{
    Doc d = makeDoc();
    auto m = d.manipulator();
    d.dialog->ok(L"one");
    d.dialog->ok(L"two");
    tapNote(d, m);
    tapNote(d, m);
    ASSERT_EQ(d.dialog->proposals.size(), 2u);
    EXPECT_EQ(d.dialog->proposals[0], L"Note(0)");
    EXPECT_EQ(d.dialog->proposals[1], L"Note(1)");
}

TEST(NoteBuilder, CancelOrAnEmptyTextAddsNothing)
{
    for (const Answer& a : {Answer{false, L"N", L"text"}, Answer{true, L"", L"text"}, Answer{true, L"N", L""}}) {
        Doc d = makeDoc();
        d.dialog->answers.push_back(a);
        const int pmis = d.td.pmi->pmis.size();
        EXPECT_EQ(tapNote(d, d.manipulator()), -1);
        EXPECT_EQ(d.td.pmi->pmis.size(), pmis);
        EXPECT_EQ(d.td.pmi->views.size(), 0);
        EXPECT_EQ(d.markup->mode, bvxtouch::MODE_NONE) << "note mode ends also without a note";
    }
}

TEST(NoteBuilder, TextSizeIsTheRootSphereRadiusOver320PerPixel)
{
    for (float size : {0.1f, 10000.0f}) {
        Doc d = makeDoc(bvxtest::GeometryForm::Records, size);
        d.dialog->ok(L"abc");
        const int k = tapNote(d, d.manipulator());
        ASSERT_GE(k, 0);
        const auto& text = textsOf(d).getValue(d.td.pmi->pmiTexts.getValue(k).at(0));
        const float r = 0.5f * std::sqrt(3.0f) * size;
        EXPECT_NEAR(text.height, 16.0f * r / 320.0f, r * 1e-5f);
        EXPECT_NEAR(text.width, 30.0f * r / 320.0f, r * 1e-5f);
    }
}

TEST(NoteBuilder, NotesJoinTheViewTheyWereMadeInOrANewOne)
{
    Doc d = makeDoc();
    auto m = d.manipulator();
    for (int i = 0; i < 3; ++i)
        d.dialog->ok(L"note");
    // No stored view is current: the first note makes View_0 from the camera.
    const int first = tapNote(d, m);
    ASSERT_EQ(d.td.pmi->views.size(), 1);
    EXPECT_EQ(std::wstring(d.td.pmi->views.getValue(0)->name()), L"View_0");
    EXPECT_EQ(d.td.view->viewValue2, 0);
    const auto& listed = d.td.pmi->viewPmis.getValue(0);
    EXPECT_NE(std::find(listed.begin(), listed.end(), first), listed.end());
    // The camera unchanged: the next note joins View_0.
    const int second = tapNote(d, m);
    EXPECT_EQ(d.td.pmi->views.size(), 1);
    const auto& joined = d.td.pmi->viewPmis.getValue(0);
    EXPECT_NE(std::find(joined.begin(), joined.end(), second), joined.end());
    // The model turned: a new view View_1 becomes current.
    bvxgl::CameraHelper::rotate(30, 0, d.renderer->camera);
    tapNote(d, m);
    ASSERT_EQ(d.td.pmi->views.size(), 2);
    EXPECT_EQ(std::wstring(d.td.pmi->views.getValue(1)->name()), L"View_1");
    EXPECT_EQ(d.td.view->viewValue2, 1);
}

TEST(NoteBuilder, AStaleCurrentViewFilesTheNoteUnderANewView)
{
    // The current view key listed as created but outside the view table.
    for (const int stale : {-3, 7}) {
        Doc d = makeDoc();
        bvxglutils::pmicolumns::createdViews(*d.td.pmi).insert(stale);
        d.td.view->viewValue2 = stale;
        d.dialog->ok(L"note");
        const int k = tapNote(d, d.manipulator());
        ASSERT_GE(k, 0) << stale;
        ASSERT_EQ(d.td.pmi->views.size(), 1) << "filed under a new view";
        const auto& listed = d.td.pmi->viewPmis.getValue(0);
        EXPECT_NE(std::find(listed.begin(), listed.end(), k), listed.end());
    }
}

TEST(NoteBuilder, WithoutSceneTablesOnlyTheRecordIsMade)
{
    Doc d = makeDoc(bvxtest::GeometryForm::Records);
    d.doc->setSchema(bvxsg::SID_SCENE, nullptr);
    bvxtouch::NoteBuilder builder(d.doc, 0, d.dialog, d.measurer);
    d.dialog->ok(L"text", L"Lonely");
    const int k = builder.create(bvxtouch::NoteDialogPlace(), bvxmath::MatrixUtils::createIdentity());
    ASSERT_GE(k, 0);
    EXPECT_EQ(std::wstring(d.td.pmi->pmis.getValue(k)->name()), L"Lonely");
    EXPECT_TRUE(d.td.pmi->pmiTexts.size() <= k || d.td.pmi->pmiTexts.getValue(k).empty());
}

TEST(NoteBuilder, LinesAreMeasuredWithTheNoteFontsGlyphMetrics)
{
    // The note font as the plug-in gives it to the tool: found through the font look-up, at
    // the 16-pixel cell a view's default text has (a smaller cell made notes too small to read).
    auto measurer = bvxtouch::noteMeasurer();
    int wide = 0, wideHeight = 0, narrow = 0, narrowHeight = 0, empty = -1, emptyHeight = 0;
    measurer->extent(L"MMMM", wide, wideHeight);
    measurer->extent(L"iiii", narrow, narrowHeight);
    measurer->extent(L"", empty, emptyHeight);
    EXPECT_GT(wide, narrow);
    EXPECT_GT(narrow, 0);
    EXPECT_EQ(empty, 0);
    // A cell height of 16 pixels, whatever the line holds.
    EXPECT_EQ(wideHeight, narrowHeight);
    EXPECT_GE(wideHeight, 15);
    EXPECT_LE(wideHeight, 17);
}
