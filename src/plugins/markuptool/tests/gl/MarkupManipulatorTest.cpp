// The markup manipulator driven by scripts of pointer and key events over the cube, the hover
// pick stood in for by the hover list; notes filed as PMI in both geometry forms.
#include "MarkupScene.h"

#include "NoteLayout.h"

#include "data/Mesh.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "framework/HintCodes.h"
#include "rendermodel/InputCodes.h"
#include "rendertools/PmiColumns.h"
#include "rendertools/ViewHelper.h"

#include <functional>

using namespace bvxmarkup;
using namespace markuptest;

namespace {

// The three points share z = 0.1, so a move between them changes x and y alone; from kCentre to
// kOutside x goes from 0.05 to 0.15, which the drag tests read back from the placement.
const V3 kCentre(0.05f, 0.05f, 0.1f);
const V3 kAside(0.08f, 0.03f, 0.1f);
const V3 kOutside(0.15f, 0.12f, 0.1f);

} // namespace

// Both helpers need start() to have run. Each queues its own dialog answer and leaves the hint of
// the stored note in hints->codes, so a script that checks later hints clears them first.
class MarkupScripts : public MarkupScene
{
public:
    // A free note "first" stored through the tool.
    void storeNote(const std::wstring& text = L"first")
    {
        // The answer is queued ahead of the click because the click that places the note is what
        // asks the dialog.
        dialog->ok(text, L"N1", L"8", bvxmath::Tuple<float, 4>(1, 0, 0, 1));
        tool->setMode(0);
        click(kCentre);
    }
    // A note with a leader from the front face.
    void storeLeaderNote()
    {
        dialog->ok(L"lead", L"L1");
        tool->setMode(1);
        hover(PICK_FACE, frontRow);
        click(kCentre);
        // Emptying the hover makes the next click end the leader; with the face still under the
        // pointer the click would add a second pick and the tool would stay in mode 1.
        hover(0, 0);
        move(kOutside);
        click(kOutside);
    }
};

TEST_F(MarkupScripts, ScriptTable)
{
    // State after the whole script has run. Only the status of the final event is kept, and a mode
    // of -1 means that the tool has left the mode the script set.
    struct Expect
    {
        std::size_t markups;
        int picked;
        int mode;
        bvxgl::FrameStatus last;
        std::vector<short> hints;
    };
    struct Case
    {
        const char* what;
        // The fixture comes in as an argument and its rows are read when the script runs, since
        // the table is built before start() has made the scene.
        std::function<bvxgl::FrameStatus(MarkupScripts&)> script;
        Expect expect;
    };
    const std::vector<Case> cases = {
        {"a note",
         [](MarkupScripts& s) {
             s.dialog->ok(L"hello");
             s.tool->setMode(0);
             return s.click(kCentre);
         },
         {1, 0, -1, bvxgl::CONSUMED, {bvx::HINT_PMI_FROM_MARKUP}}},
        {"a cancelled note",
         [](MarkupScripts& s) {
             s.dialog->cancel();
             s.tool->setMode(0);
             return s.click(kCentre);
         },
         {0, 0, -1, bvxgl::CONSUMED, {}}},
        {"leader picks then a click on empty space",
         [](MarkupScripts& s) {
             s.dialog->ok(L"lead");
             s.tool->setMode(1);
             s.hover(PICK_FACE, s.frontRow);
             s.click(kCentre);
             s.hover(PICK_EDGE, s.edgeRow);
             s.click(kAside);
             s.hover(0, 0);
             return s.click(kOutside);
         },
         {1, 0, -1, bvxgl::CONSUMED, {bvx::HINT_PMI_FROM_MARKUP}}},
        {"a leader pick is added per click",
         [](MarkupScripts& s) {
             // There is no click on empty space here, so nothing is finished: both picks stay, the
             // mode stays 1 and no hint is sent.
             s.tool->setMode(1);
             s.hover(PICK_FACE, s.frontRow);
             s.click(kCentre);
             s.hover(PICK_EDGE, s.edgeRow);
             return s.click(kAside);
         },
         {0, 2, 1, bvxgl::CONSUMED, {}}},
        {"escape with three picks keeps the first two",
         [](MarkupScripts& s) {
             s.tool->setMode(1);
             // The picks are face, edge, face. Escape ends the mode but takes back only the last
             // pick, so two are left in the set.
             for (int i = 0; i < 3; ++i) {
                 s.hover(i == 1 ? PICK_EDGE : PICK_FACE, i == 1 ? s.edgeRow : s.frontRow);
                 s.click(kCentre);
             }
             s.hover(0, 0);
             return s.tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0);
         },
         {0, 2, -1, bvxgl::CONSUMED, {}}},
        {"escape with nothing picked is not used",
         [](MarkupScripts& s) {
             // Escape still ends the mode, hence -1, but with no pick to take back it hands the
             // status on as it came in, leaving the key to others.
             s.tool->setMode(1);
             return s.tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0);
         },
         {0, 0, -1, bvxgl::NOT_CONSUMED, {}}},
        {"delete with one stored markup picked",
         [](MarkupScripts& s) {
             s.storeNote();
             // Storing the note has already sent HINT_PMI_FROM_MARKUP; without this the comparison
             // would see two codes instead of the one from the delete.
             s.hints->codes.clear();
             s.pickStored(0);
             return s.tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_DELETE, 1, 0);
         },
         {0, 0, -1, bvxgl::CONSUMED, {bvx::HINT_PMI_CHANGED}}},
        {"delete with two picks",
         [](MarkupScripts& s) {
             s.storeNote();
             s.hints->codes.clear();
             s.pickStored(0);
             // The face is put into the picks directly, beside the stored note. Delete acts on a
             // single picked markup, so with two picks the note, the picks and the status all stay
             // as they were.
             fields::pickedEntities(*s.d.markup).insert(makePick(PICK_FACE, s.frontRow));
             return s.tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_DELETE, 1, 0);
         },
         {1, 2, -1, bvxgl::NOT_CONSUMED, {}}},
        {"a leader through a stored markup builds nothing",
         [](MarkupScripts& s) {
             s.storeNote();
             s.hints->codes.clear();
             s.tool->setMode(1);
             // The pick is the name of the stored note instead of a face or edge. The last click
             // is consumed and the mode ends, yet the count stays at the one note stored before
             // and no hint follows.
             s.hover(PICK_NAMED, static_cast<int>(s.nameOf(0)));
             s.click(kCentre);
             s.hover(0, 0);
             s.move(kOutside);
             return s.click(kOutside);
         },
         {1, 0, -1, bvxgl::CONSUMED, {}}},
    };
    for (const Case& c : cases) {
        start();
        const bvxgl::FrameStatus last = c.script(*this);
        EXPECT_EQ(d.markup->markups.size(), c.expect.markups) << c.what;
        EXPECT_EQ(fields::pickedEntities(*d.markup).size(), c.expect.picked) << c.what;
        EXPECT_EQ(tool->getMode(), c.expect.mode) << c.what;
        EXPECT_EQ(last, c.expect.last) << c.what;
        EXPECT_EQ(hints->codes, c.expect.hints) << c.what;
        // Codes and unused answers are dropped so that one script cannot feed the next, for
        // instance an answer left by a script that did not reach the dialog.
        hints->codes.clear();
        dialog->answers.clear();
    }
}

TEST_F(MarkupScripts, EscapeLeavesTheFirstPicksInOrder)
{
    start();
    tool->setMode(1);
    const std::vector<std::pair<int, int>> picks = {{PICK_FACE, 0}, {PICK_EDGE, 0}, {PICK_FACE, 0}};
    for (std::size_t i = 0; i < picks.size(); ++i) {
        hover(picks[i].first, i == 1 ? edgeRow : frontRow);
        click(kCentre);
    }
    hover(0, 0);
    tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0);
    const auto& picked = fields::pickedEntities(*d.markup);
    // Kinds are checked as well as the count: dropping the oldest pick instead of the newest would
    // also leave two, but as edge then face.
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(kindOf(picked.getValue(0)), PICK_FACE);
    EXPECT_EQ(kindOf(picked.getValue(1)), PICK_EDGE);
}

TEST_F(MarkupScripts, FilterAndModeGiveThePickFlags)
{
    start();
    // Pairs of filter and expected flags. The results of 1, 2 and 8 are 28, 26 and 25, which all
    // contain 24 and together make the 31 of filter 15; 6 gives the same as 2, and 0 gives no
    // flags at all.
    const std::vector<std::pair<unsigned short, unsigned short>> filters = {{15, 31}, {1, 28}, {8, 25}, {0, 0},
                                                                             {2, 26}, {6, 26}};
    for (const auto& f : filters) {
        tool->setFilter(f.first);
        EXPECT_EQ(tool->pickFlags(), f.second) << f.first;
    }
    // The loop ended on filter 6, so 15 is set again. With that one filter the flags are 31 before
    // a mode is set, 1 in mode 4 and 63 in mode 0, so the mode counts as well as the filter.
    tool->setFilter(15);
    tool->setMode(4);
    EXPECT_EQ(tool->pickFlags(), 1);
    tool->setMode(0);
    EXPECT_EQ(tool->pickFlags(), 63);
    // Every mode puts the two overlays in once.
    tool->setMode(1);
    EXPECT_TRUE(d.renderer->postRenderers.contains(tool->markupRenderer()));
    // This is the third setMode of the test, so overlays added again on each call would make the
    // count larger than two.
    EXPECT_EQ(d.renderer->postRenderers.size(), 2u);
}

TEST_F(MarkupScripts, DragThenEscapeRestoresTheNote)
{
    start();
    storeNote();
    ASSERT_EQ(d.markup->markups.size(), 1u);
    auto note = d.markup->markups[0];
    // A copy, not a reference: the drag rewrites the note's own placement, and Escape has to bring
    // back these sixteen values. Element 12 is the x of the position.
    const auto before = note->m_texts[0].placement;
    pickStored(0);
    EXPECT_EQ(move(kAside), bvxgl::CONSUMED);
    move(kOutside);
    EXPECT_TRUE(fields::moving(*note));
    EXPECT_NE(note->m_texts[0].placement[12], before[12]);
    EXPECT_EQ(tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0), bvxgl::CONSUMED);
    EXPECT_FALSE(fields::moving(*note));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(note->m_texts[0].placement[i], before[i]);
    // Escape during a drag also drops the selection, unlike Escape in the leader mode, which keeps
    // the earlier picks.
    EXPECT_TRUE(fields::pickedEntities(*d.markup).empty());
}

TEST_F(MarkupScripts, TwentyStepDragKeepsOneLeaderAndOneArrowHead)
{
    start();
    storeLeaderNote();
    ASSERT_EQ(d.markup->markups.size(), 1u);
    auto note = d.markup->markups[0];
    ASSERT_EQ(note->m_polyline->starts.size(), 2u);
    // The arrow head's vertex count is the measure for every later step. It must not be zero, or a
    // note without an arrow head would pass unnoticed.
    const std::size_t arrow = note->m_mesh->vertices.size();
    ASSERT_GT(arrow, 0u);
    const V3 anchor = note->points.front();
    const std::size_t pmis = d.td.pmi->pmis.size();
    pickStored(0);
    for (int step = 0; step < 20; ++step) {
        // x runs from 0.12 to 0.158 in steps of 0.002. Checking after each motion shows at once if
        // re-shaping appends to the old line or mesh instead of replacing it.
        move(V3(0.12f + 0.002f * static_cast<float>(step), 0.11f, 0.1f));
        EXPECT_EQ(note->m_polyline->starts.size(), 2u) << step;
        EXPECT_EQ(note->m_polyline->points.size(), 2u) << step;
        EXPECT_EQ(note->m_mesh->vertices.size(), arrow) << step;
    }
    click(V3(0.16f, 0.11f, 0.1f));
    EXPECT_EQ(note->m_polyline->starts.size(), 2u);
    EXPECT_EQ(note->m_mesh->vertices.size(), arrow);
    ASSERT_EQ(note->points.size(), 2u);
    // The end on the face stays where it was picked; only the text end follows the pointer.
    EXPECT_FLOAT_EQ(note->points[0][0], anchor[0]);
    EXPECT_FLOAT_EQ(note->points[0][1], anchor[1]);
    EXPECT_FALSE(fields::moving(*note));
    // Re-shaped, not filed again.
    EXPECT_EQ(d.td.pmi->pmis.size(), static_cast<int>(pmis));
    EXPECT_EQ(d.markup->markups.size(), 1u);
}

TEST_F(MarkupScripts, HiddenNoteIsNotDraggedOrEdited)
{
    start();
    storeNote();
    auto note = d.markup->markups[0];
    // Hidden after it is stored, so the note can still be selected by pickStored; the selection
    // alone must not let the motion or the double click act on it.
    note->shown = false;
    const auto before = note->m_texts[0].placement;
    pickStored(0);
    move(kOutside);
    EXPECT_FALSE(fields::moving(*note));
    EXPECT_FLOAT_EQ(note->m_texts[0].placement[12], before[12]);
    // Storing the note made a request of its own, which would hide whether the double click asked
    // again.
    dialog->requests.clear();
    int x, y;
    window(kCentre, x, y);
    tool->mouseButtonDblClk(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
    EXPECT_TRUE(dialog->requests.empty());
}

TEST_F(MarkupScripts, DoubleClickEditsTheNoteUnderItsOwnName)
{
    start();
    // A dimension markup with no PMI entry stands before the note in the list.
    d.markup->markups.push_back(std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP));
    storeNote(L"one");
    ASSERT_EQ(d.markup->markups.size(), 2u);
    // The note is at 1 in the list only because of the dimension before it, so its name has to be
    // found through the note itself and not through its place in the list.
    pickStored(1);
    dialog->requests.clear();
    dialog->ok(L"two", L"N1", L"12", bvxmath::Tuple<float, 4>(0, 0, 1, 1));
    int x, y;
    window(kCentre, x, y);
    tool->mouseButtonDblClk(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
    ASSERT_EQ(dialog->requests.size(), 1u);
    // The dialog opens with the stored name and text, not with a newly proposed name.
    EXPECT_EQ(dialog->requests[0].name, L"N1");
    EXPECT_EQ(dialog->requests[0].text, L"one");
    EXPECT_EQ(noteText(*d.markup->markups[1]), L"two");
    // Red took index 0 when the note was stored; the blue of the edit is a new palette entry, so
    // the note now points at 1.
    EXPECT_EQ(fields::colourIndex(*d.markup->markups[1]), 1);
}

class NoteToPmi : public MarkupScene, public ::testing::WithParamInterface<bvxtest::GeometryForm>
{
};

TEST_P(NoteToPmi, NotesAreFiledAsPmi)
{
    start(GetParam());
    auto& pmi = *d.td.pmi;
    // The scene may bring PMI of its own, so indices are counted from here: the first note is
    // expected at before, the second at before + 1.
    const int before = pmi.pmis.size();
    // The first note is proposed as "Note (0)"; the active view is new, so a view is made.
    dialog->ok(L"free\nnote", L"Free", L"12", bvxmath::Tuple<float, 4>(0, 0.5f, 0, 1));
    tool->setMode(0);
    click(kCentre);
    ASSERT_EQ(dialog->requests.size(), 1u);
    EXPECT_EQ(dialog->requests[0].name, L"Note (0)");
    ASSERT_EQ(pmi.pmis.size(), before + 1);
    const int k = before;
    EXPECT_EQ(pmi.pmis.getValue(k)->type(), bvxsg::PMI::PMI_TEXT3D);
    EXPECT_EQ(std::wstring(pmi.pmis.getValue(k)->name()), L"Free");
    // A note without a leader hangs on the root node, and the link is checked both ways, from the
    // PMI to its node and from the node to its list.
    EXPECT_EQ(pmi.pmiNode.getValue(k), d.root);
    const auto& underRoot = pmi.nodePmis.getValue(d.root);
    EXPECT_NE(std::find(underRoot.begin(), underRoot.end(), k), underRoot.end());
    const auto& keys = bvxglutils::pmicolumns::markupKeys(pmi);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.getValue(0), k);
    ASSERT_EQ(d.markup->markupsByPmi.count(k), 1u);
    auto note = d.markup->markupsByPmi[k];
    EXPECT_EQ(note, d.markup->markups.back());
    EXPECT_EQ(bvxglutils::pmicolumns::markupIndex(pmi).count(k), 1u);
    // The size typed as 12 is stored as 1.2, a tenth of it.
    EXPECT_FLOAT_EQ(fields::textSize(*note), 1.2f);
    // The line break in the answer splits the text into two entries, one for each line.
    EXPECT_EQ(note->m_texts.size(), 2u);
    EXPECT_EQ(fields::attachedNodes(*note), std::vector<int>{d.root});
    ASSERT_EQ(fields::palette(*d.markup).size(), 1u);
    EXPECT_EQ(fields::colourIndex(*note), 0);
    EXPECT_EQ(fields::colourHierarchy(*d.markup).getValue(0), std::vector<int>{0});
    const int view = d.td.view->viewValue2;
    ASSERT_NE(view, -1);
    EXPECT_EQ(std::wstring(pmi.views.getValue(view)->name()), L"View_0");
    EXPECT_EQ(hints->codes, std::vector<short>{bvx::HINT_PMI_FROM_MARKUP});
    EXPECT_TRUE(note->m_polyline->points.empty());

    // A note with a leader from the front face, now in the stored view.
    hints->codes.clear();
    dialog->ok(L"lead", L"Lead");
    tool->setMode(1);
    hover(PICK_FACE, frontRow);
    click(kCentre);
    hover(0, 0);
    move(kOutside);
    click(kOutside);
    ASSERT_EQ(pmi.pmis.size(), before + 2);
    const int k2 = before + 1;
    EXPECT_EQ(std::wstring(pmi.pmis.getValue(k2)->name()), L"Lead");
    ASSERT_GT(pmi.pmiFaces.size(), k2);
    // The pick was given as the row frontRow; what is filed is the face d.front.
    EXPECT_EQ(pmi.pmiFaces.getValue(k2), std::vector<int>{d.front});
    const auto& shown = pmi.viewPmis.getValue(view);
    EXPECT_NE(std::find(shown.begin(), shown.end(), k2), shown.end());
    // The view made for the first note is used again, so the count stays at one.
    EXPECT_EQ(pmi.views.size(), 1);
    auto leader = d.markup->markupsByPmi[k2];
    EXPECT_EQ(leader->m_polyline->starts.size(), 2u);
    EXPECT_EQ(leader->points.size(), 2u);
    EXPECT_EQ(fields::attachedEntities(*leader).size(), 1);
    EXPECT_EQ(hints->codes, std::vector<short>{bvx::HINT_PMI_FROM_MARKUP});
    // The proposed number moves on although the first note was filed as "Free" and not under its
    // proposed name.
    EXPECT_EQ(dialog->requests.back().name, L"Note (1)");
    // The previews are gone after the final note.
    EXPECT_FALSE(fields::previewPolyline(*d.markup));
    EXPECT_FALSE(fields::previewText(*d.markup));
}

// A refusal has to come before anything is stored: no PMI, markup, colour, view or hint may be
// left behind, whichever field was at fault.
TEST_P(NoteToPmi, RefusedAnswersChangeNothing)
{
    struct Answer
    {
        bool ok;
        const wchar_t* text;
        const wchar_t* name;
        const wchar_t* size;
    };
    // One refusal per row: cancel, empty text, empty name, then sizes out of range. 65537 cut to
    // sixteen bits would be 1 and look valid, so it must be judged at its full value; 101 is just
    // past a round hundred.
    const std::vector<Answer> answers = {
        {false, L"t", L"n", L"8"}, {true, L"", L"n", L"8"},      {true, L"t", L"", L"8"},
        {true, L"t", L"n", L"0"},  {true, L"t", L"n", L"65537"}, {true, L"t", L"n", L"101"},
    };
    for (std::size_t i = 0; i < answers.size(); ++i) {
        start(GetParam());
        const int pmis = d.td.pmi->pmis.size();
        if (answers[i].ok)
            dialog->ok(answers[i].text, answers[i].name, answers[i].size);
        else
            dialog->cancel();
        tool->setMode(0);
        click(kCentre);
        EXPECT_EQ(d.td.pmi->pmis.size(), pmis) << i;
        EXPECT_TRUE(d.markup->markups.empty()) << i;
        EXPECT_TRUE(fields::palette(*d.markup).empty()) << i;
        EXPECT_TRUE(hints->codes.empty()) << i;
        EXPECT_EQ(d.td.pmi->views.size(), 0) << i;
    }
}

// Each test runs once per geometry form with the same expectations, so filing must give equal
// results in both.
INSTANTIATE_TEST_SUITE_P(BothForms, NoteToPmi,
                         ::testing::Values(bvxtest::GeometryForm::Records, bvxtest::GeometryForm::Buffers));
