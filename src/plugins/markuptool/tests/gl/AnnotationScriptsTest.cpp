// The GD&T annotation and sketch modes of the markup manipulator driven by scripts of pointer
// and key events over the cube, the hover pick stood in for by the hover list and the dialogs
// answering as the scripts tell them: what is filed, in which mode the tool stays, and how a
// stored annotation follows a drag and an edit.
#include "MarkupScene.h"

#include "../GdtTestSupport.h"

#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCPmi.h"
#include "framework/HintCodes.h"
#include "framework/SchemaOf.h"
#include "rendermodel/InputCodes.h"

#include "rendertools/VecOps.h"

#include <functional>

using namespace bvxmarkup;
using namespace markuptest;
using namespace bvxglutils::vec;

namespace {

const V3 kCentre(0.05f, 0.05f, 0.1f);
const V3 kOutside(0.15f, 0.12f, 0.1f);
const V3 kFar(0.18f, 0.02f, 0.1f);

} // namespace

class AnnotationScripts : public MarkupScene {
public:
    void begin()
    {
        start();
        gdt = std::make_shared<ScriptedGdtDialogs>();
        tool->setGdtDialogs(gdt);
    }
    // The mode on with the filter the plug-in gives it, the front face picked, the annotation
    // placed at `at`.
    bvxgl::FrameStatus pickAndPlace(int mode, const V3& at = kOutside)
    {
        tool->setFilter(mode == 4 ? 8 : 15);
        tool->setMode(mode);
        hover(PICK_FACE, frontRow);
        click(kCentre);
        hover(0, 0);
        move(at);
        return click(at);
    }
    // A press at from, the pointer carried to `to` with the button held, the release there.
    bvxgl::FrameStatus drag(const V3& from, const V3& to)
    {
        int x, y;
        window(from, x, y);
        tool->mouseButtonDown(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
        window(to, x, y);
        tool->mouseMotion(0, x, y);
        return tool->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
    }
    std::wstring texts(const MarkupPtr& m) const
    {
        std::wstring all;
        for (const bvxsg::Text& t : m->m_texts)
            all += std::wstring(t.get()) + L"|";
        return all;
    }
    std::shared_ptr<ScriptedGdtDialogs> gdt;
};

TEST_F(AnnotationScripts, EachModeFilesItsAnnotationAndStaysOn)
{
    struct Case {
        const char* what;
        std::function<void(AnnotationScripts&)> script;
        int kind; // -1: nothing filed
        int mode; // the mode afterwards
        const wchar_t* texts;
    };
    const std::vector<Case> cases = {
        {"a balloon",
         [](AnnotationScripts& s) {
             s.dialog->ok(L"1", L"B1", L"10");
             s.pickAndPlace(2);
         },
         KIND_BALLOON, 2, L"1|"},
        {"a cancelled balloon",
         [](AnnotationScripts& s) {
             s.dialog->cancel();
             s.pickAndPlace(2);
         },
         -1, 2, L""},
        {"a datum feature",
         [](AnnotationScripts& s) {
             s.gdt->feature(L"A", L"Datum_Tag_A");
             s.pickAndPlace(4);
         },
         KIND_DATUM_FEATURE, 4, L"A|"},
        {"a datum feature refers to a face only",
         [](AnnotationScripts& s) {
             s.gdt->feature(L"A", L"Datum_Tag_A");
             s.tool->setFilter(8);
             s.tool->setMode(4);
             s.hover(PICK_EDGE, s.edgeRow);
             s.click(kCentre);
             s.hover(0, 0);
             s.click(kOutside);
         },
         -1, 4, L""},
        {"a datum target",
         [](AnnotationScripts& s) {
             s.gdt->target(L"0.5\nB", L"B");
             s.pickAndPlace(5);
         },
         KIND_DATUM_TARGET, 5, L"0.5|B|"},
        {"a feature control frame",
         [](AnnotationScripts& s) {
             s.gdt->frame(L"\u2316\n0.1\n\nA\n\n\n", L"10", L"F1");
             s.pickAndPlace(8);
         },
         KIND_FEATURE_CF, 8, L"\u2316|0.1|A|"},
        {"a circle",
         [](AnnotationScripts& s) {
             s.tool->setMode(6);
             s.drag(kCentre, kOutside);
         },
         KIND_CIRCLE, 6, L""},
        {"a rectangle",
         [](AnnotationScripts& s) {
             s.tool->setMode(7);
             s.drag(kCentre, kOutside);
         },
         KIND_RECTANGLE, 7, L""},
        {"a click without a drag draws no circle",
         [](AnnotationScripts& s) {
             s.tool->setMode(6);
             s.drag(kCentre, kCentre);
         },
         -1, 6, L""},
        {"escape after the pick ends the mode",
         [](AnnotationScripts& s) {
             s.dialog->ok(L"1");
             s.tool->setFilter(15);
             s.tool->setMode(2);
             s.hover(PICK_FACE, s.frontRow);
             s.click(kCentre);
             s.tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0);
             s.click(kOutside);
         },
         -1, -1, L""},
    };
    for (const Case& c : cases) {
        begin();
        c.script(*this);
        const auto pmi = bvx::schema<bvxsg::SCPmi>(d.doc);
        ASSERT_EQ(d.markup->markups.size(), c.kind == -1 ? 0u : 1u) << c.what;
        EXPECT_EQ(tool->getMode(), c.mode) << c.what;
        EXPECT_TRUE(fields::pickedEntities(*d.markup).empty()) << c.what;
        if (c.kind == -1) {
            EXPECT_TRUE(d.markup->markupsByPmi.empty()) << c.what;
            continue;
        }
        const MarkupPtr m = d.markup->markups.front();
        EXPECT_EQ(fields::markupKind(*m), c.kind) << c.what;
        EXPECT_EQ(texts(m), c.texts) << c.what;
        EXPECT_FALSE(m->m_polyline->points.empty()) << c.what;
        // Filed as PMI of the entity's kind (a sketch's: 2), in a new model view.
        ASSERT_EQ(d.markup->markupsByPmi.size(), 1u) << c.what;
        const int key = d.markup->markupsByPmi.begin()->first;
        EXPECT_EQ(int(pmi->pmis.getValue(key)->type()),
                  entityKindOf(c.kind) == -1 ? 2 : c.kind - KIND_LAID_OUT)
            << c.what;
        EXPECT_EQ(pmi->views.size(), 1) << c.what;
        EXPECT_FALSE(graphics->polylines1.size() > 0 && c.kind == KIND_CIRCLE) << c.what << ": preview left";
    }
}

TEST_F(AnnotationScripts, DraggedAnnotationsFollowThePointerAndKeepTheirPmi)
{
    begin();
    gdt->frame(L"\u2316\n0.1\n\n\n\n\n", L"10", L"F1");
    pickAndPlace(8);
    tool->setMode(7);
    drag(kCentre, kOutside);
    tool->setMode(-1);
    ASSERT_EQ(d.markup->markups.size(), 2u);
    const MarkupPtr frame = d.markup->markups[0], sketch = d.markup->markups[1];
    const auto pmi = bvx::schema<bvxsg::SCPmi>(d.doc);
    const int pmis = pmi->pmis.size();
    const V3 anchor = frame->points[0];
    const V3 corner = sketch->m_polyline->points[0];

    // The frame's leader end goes by what the pointer went (from where it was placed), its
    // anchor stays.
    pickStored(0);
    move(kOutside);
    move(kFar);
    EXPECT_TRUE(frame->preview);

    click(kFar);
    EXPECT_FALSE(frame->preview);
    // The camera looks down the z axis: the pointer's point on the plane lies behind kFar.
    EXPECT_NEAR(frame->points[1][0], kFar[0], 1e-3f);
    EXPECT_NEAR(frame->points[1][1], kFar[1], 1e-3f);
    EXPECT_LT(bvxglutils::vec::distance(frame->points[0], anchor), 1e-6f);
    EXPECT_EQ(texts(frame), L"\u2316|0.1|");

    // The rectangle moves by what the pointer moved, from where the move began.
    pickStored(1);
    move(kOutside);
    move(kFar);
    click(kFar);
    EXPECT_LT(bvxglutils::vec::distance(sketch->m_polyline->points[0], corner + (kFar - kOutside)), 1e-4f);

    // Escape during a drag puts the annotation back.
    const V3 placed = frame->points[1];
    pickStored(0);
    move(kOutside);
    tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0);
    EXPECT_LT(bvxglutils::vec::distance(frame->points[1], placed), 1e-6f);
    EXPECT_EQ(pmi->pmis.size(), pmis) << "a drag filed the annotation again";
    EXPECT_EQ(d.markup->markups.size(), 2u);
}

TEST_F(AnnotationScripts, DoubleClickAsksAgainWithWhatWasAnswered)
{
    begin();
    dialog->ok(L"1", L"B1", L"10", bvxmath::Tuple<float, 4>(1, 0, 0, 1));
    pickAndPlace(2);
    tool->setMode(-1);
    ASSERT_EQ(d.markup->markups.size(), 1u);
    const MarkupPtr balloon = d.markup->markups[0];
    const float height = balloon->m_texts.at(0).height;
    const int key = d.markup->markupsByPmi.begin()->first;
    const auto pmi = bvx::schema<bvxsg::SCPmi>(d.doc);

    dialog->ok(L"2\n3", L"renamed", L"20", bvxmath::Tuple<float, 4>(0, 0, 1, 1));
    pickStored(0);
    int x, y;
    window(kOutside, x, y);
    tool->mouseButtonDblClk(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
    ASSERT_EQ(dialog->requests.size(), 2u);
    EXPECT_EQ(dialog->requests[1].text, L"1");
    EXPECT_EQ(dialog->requests[1].fontSize, 10);
    EXPECT_EQ(dialog->requests[1].name, L"B1");
    // Laid out anew in the new colour, its PMI under its own name; the lines read bottom up.
    EXPECT_EQ(texts(balloon), L"3|2|");
    EXPECT_FLOAT_EQ(balloon->m_texts.at(0).height, 2.0f * height);
    ASSERT_GE(balloon->index, 0);
    const auto& colour = d.markup->quadruples.at(size_t(balloon->index));
    EXPECT_EQ(std::vector<float>(colour.data(), colour.data() + 4), std::vector<float>({0, 0, 1, 1}));
    EXPECT_EQ(std::wstring(pmi->pmis.getValue(key)->name()), L"B1");
    EXPECT_EQ(d.markup->markups.size(), 1u);
}

TEST_F(AnnotationScripts, DeleteRemovesAStoredAnnotationAndItsPmi)
{
    begin();
    gdt->target(L"0.5\nB", L"B");
    pickAndPlace(5);
    tool->setMode(-1);
    ASSERT_EQ(d.markup->markups.size(), 1u);
    const int key = d.markup->markupsByPmi.begin()->first;
    hints->codes.clear();
    pickStored(0);
    EXPECT_EQ(tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_DELETE, 1, 0), bvxgl::CONSUMED);
    EXPECT_TRUE(d.markup->markups.empty());
    EXPECT_TRUE(d.markup->markupsByPmi.empty());
    const auto pmi = bvx::schema<bvxsg::SCPmi>(d.doc);
    EXPECT_EQ(int(pmi->pmis.getValue(key)->type()), int(bvxsg::PMI::PMI_NONE));
    EXPECT_EQ(hints->codes, std::vector<short>({bvx::HINT_PMI_CHANGED}));
}
