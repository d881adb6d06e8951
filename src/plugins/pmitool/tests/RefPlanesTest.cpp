// Which mesh rows the reference-plane predicates let through, and what the "PMI" settings page
// keeps: the slider and edit box in step, and OK storing the values, showing every PMI and
// sending hint 21.
#include "RefPlanes.h"
#include "SettingsPageLogic.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "math/MatrixUtils.h"

#include <gtest/gtest.h>

namespace {

using bvxpmi::RefPlanePairInvisibility;
using bvxpmi::RefPlanePairVisibility;

struct Rows
{
    std::shared_ptr<bvxsg::SCPmi> pmi = std::make_shared<bvxsg::SCPmi>();
    std::shared_ptr<bvxsg::SCSceneRT> rt = std::make_shared<bvxsg::SCSceneRT>();

    // PMI 0 a reference plane, PMI 1 a note; node 0 shown, node 1 hidden.
    Rows()
    {
        pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_REFERENCE_PLANE));
        pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_TEXT3D));
        rt->visibility.pmiVisible = {true, true};
        rt->visibility.nodeVisible = {true, false};
    }
    int row(int node, int pmiKey, unsigned char flags = 0)
    {
        const int i = rt->mesh.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), 0));
        rt->mesh.rowKeys1.insert(i, node, -1);
        rt->mesh.rowKeys2.insert(i, pmiKey, -1);
        rt->mesh.rowFlags.insert(i, flags, 0);
        return i;
    }
};

} // namespace

TEST(RefPlanes, WhichRowsEachPredicateLetsThrough)
{
    struct Case
    {
        const char* what;
        int node, pmi;
        unsigned char flags;
        bool separatedSelection, pmiShown;
        bool normalPass, planePass;
    };
    const Case cases[] = {
        {"a reference plane", 0, 0, 0, false, true, false, true},
        {"a reference plane that is hidden", 0, 0, 0, false, false, false, false},
        {"a note", 0, 1, 0, false, true, true, false},
        {"model geometry", 0, -1, 0, false, true, true, false},
        {"a reference plane on a hidden node", 1, 0, 0, false, true, false, false},
        {"a separated reference plane", 0, 0, bvxsg::ROW_SEPARATED, true, true, false, false},
        {"a separated flag without a separated selection", 0, 0, bvxsg::ROW_SEPARATED, false, true, false, true},
        {"a PMI beyond the bits", 0, 7, 0, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rows r;
        r.rt->visibility.pmiVisible[0] = c.pmiShown;
        r.rt->mesh.rtFlag = c.separatedSelection;
        const int row = r.row(c.node, c.pmi, c.flags);
        EXPECT_EQ(RefPlanePairInvisibility(r.pmi, r.rt).apply(row), c.normalPass);
        EXPECT_EQ(RefPlanePairVisibility(r.pmi, r.rt).apply(row), c.planePass);
    }
}

namespace {

class HintLog : public bvx::IUpdater
{
public:
    void addView(bvx::IView*) override {}
    void update(bvx::IHint* hint) override { codes.push_back(hint->getType()); }
    std::vector<short> codes;
};

} // namespace

TEST(PmiSettingsPage, SliderAndEditKeepInStep)
{
    bvxpmi::SettingsPageLogic page(nullptr, nullptr, std::make_shared<bvxpmi::PMISettings>());
    auto& t = page.transparency();
    struct Step
    {
        const wchar_t* typed;  // null: the slider moves to `slider`
        int slider;
        const wchar_t* text;
    };
    const Step steps[] = {
        {L"0.5", 50, L"0.5"}, {nullptr, 37, L"0.37"}, {L"1.5", 100, L"1.5"},
        {L"-2", 0, L"-2"},    {L"abc", 0, L"abc"},    {L"0.999", 99, L"0.999"},
    };
    for (const Step& s : steps) {
        if (s.typed)
            t.editChanged(s.typed);
        else
            t.sliderMoved(s.slider);
        EXPECT_EQ(t.slider(), s.slider) << (s.typed ? "typed" : "slider");
        EXPECT_EQ(t.editText(), s.text);
    }
}

TEST(PmiSettingsPage, OkStoresShowsEveryPmiAndSendsHint21)
{
    auto document = std::make_shared<bvx::DocumentImpl>();
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    rt->visibility.pmiVisible = {false, true, false};
    document->setSchema(rt->type(), rt);
    auto log = std::make_shared<HintLog>();
    auto settings = std::make_shared<bvxpmi::PMISettings>();
    {
        bvxpmi::SettingsPageLogic page(document, log, settings);
        page.setColour({255, 0, 0});
        page.toggleAllVisible();
        page.transparency().editChanged(L"0.25");
        page.apply();
    }
    EXPECT_EQ(settings->refPlaneColor[0], 1.0f);
    EXPECT_EQ(settings->refPlaneColor[1], 0.0f);
    EXPECT_FLOAT_EQ(settings->refPlaneTransparency, 0.25f);
    EXPECT_TRUE(settings->pmiVisibility);
    EXPECT_EQ(rt->visibility.pmiVisible, std::vector<bool>(3, true));
    EXPECT_EQ(log->codes, std::vector<short>{bvx::HINT_21});
    // What was stored comes back on the next page.
    bvxpmi::SettingsPageLogic again(document, log, std::make_shared<bvxpmi::PMISettings>());
    EXPECT_TRUE(again.allVisible());
    EXPECT_EQ(again.colour().r, 255);
    EXPECT_EQ(again.transparency().slider(), 25);
    EXPECT_EQ(again.transparency().editText(), L"0.25");
}
