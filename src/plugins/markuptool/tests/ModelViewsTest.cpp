// Add View and Add Section through the plug-in's commands: names, the stored view and
// section, the refusals, hint 13 and the usage event.
#include "MarkupTestDoc.h"

#include "MarkupPlugin.h"

#include "data/PMIRecords.h"
#include "data/SCAnalytics.h"
#include "framework/HintCodes.h"
#include "framework/ui/Hint.h"
#include "math/PlaneUtils.h"
#include "rendermodel/SCClipping.h"
#include "rendertools/PmiColumns.h"
#include "rendertools/ViewHelper.h"
#include "testsupport/FakeApplication.h"

#include <gtest/gtest.h>

using namespace bvxmarkup;
using namespace markuptest;

namespace {

struct Views
{
    Doc d = makeDoc();
    std::shared_ptr<bvxtest::FakeApplication> app = std::make_shared<bvxtest::FakeApplication>();
    MarkupPlugin plugin;
    std::shared_ptr<bvxgl::SCClipping> clipping = std::make_shared<bvxgl::SCClipping>();
    std::shared_ptr<bvxsg::SCAnalytics> analytics = std::make_shared<bvxsg::SCAnalytics>();
    std::vector<std::pair<std::wstring, std::wstring>> messages;

    Views()
    {
        app->document = d.doc;
        d.doc->setSchema(clipping->type(), clipping);
        d.doc->setSchema(analytics->type(), analytics);
        plugin.setMessageBox([this](bvx::HWND, const std::wstring& text, const std::wstring& caption) {
            messages.push_back({text, caption});
        });
        bvxui::Hint h(bvx::HINT_DOCUMENT_DISPLAYED, std::shared_ptr<bvx::IDocument>(d.doc));
        plugin.OnUpdate(&h);
        app->updater->codes.clear();
    }
    void planes(int n)
    {
        clipping->planes.assign(static_cast<std::size_t>(n), bvxmath::PlaneUtils::create(V3(0, 0, 0.04f), V3(0, 0, 1)));
        clipping->cap = true;
        clipping->profile = false;
    }
    // A stored view named name, made the active one.
    int storedView(const std::wstring& name)
    {
        return bvxglutils::ViewHelper::createCurrentView(d.root, d.td.pmi, d.td.view, d.renderer, name);
    }
    std::wstring viewName(int id) { return d.td.pmi->views.getValue(id)->name(); }
};

} // namespace

TEST(ModelViews, AddViewNamesTable)
{
    struct Case
    {
        std::vector<std::wstring> existing;
        const wchar_t* name;
    };
    const std::vector<Case> cases = {
        {{}, L"View_0"},
        {{L"View_0", L"View_1"}, L"View_2"},
        {{L"View_1"}, L"View_2"},            // View_0 was deleted: View_1 is not made twice
        {{L"Front", L"View_2"}, L"View_3"},
    };
    for (const Case& c : cases) {
        Views v;
        for (const auto& name : c.existing)
            v.storedView(name);
        v.planes(1);
        v.plugin.OnCommand(nullptr, CMD_ADD_VIEW, v.app);
        const int id = v.d.td.view->viewValue2;
        ASSERT_EQ(v.d.td.pmi->views.size(), static_cast<int>(c.existing.size()) + 1);
        EXPECT_EQ(v.viewName(id), c.name);
        EXPECT_FALSE(bvxglutils::ViewHelper::isNewView(id, v.d.td.pmi));
        EXPECT_TRUE(v.clipping->planes.empty());  // emptied after the view was stored
        EXPECT_EQ(v.app->updater->codes, std::vector<short>{bvx::HINT_MODEL_VIEW_ADDED});
        EXPECT_EQ(v.analytics->eventValue(L"markup"), L"1");
    }
}

TEST(ModelViews, AddSectionTable)
{
    struct Case
    {
        const char* what;
        int planes;
        int activeView;           // -1 none, 0 a stored view without a section, 1 one with a section
        bool stored;              // a section was filed
        bool newView;             // under a new view
        bool message;             // the two-plane message
        bool status;              // the status text
    };
    const std::vector<Case> cases = {
        {"no plane", 0, -1, false, false, false, false},
        {"one plane, no view", 1, -1, true, true, false, false},
        {"one plane, a stored view", 1, 0, true, false, false, false},
        {"one plane, a view with a section", 1, 1, false, false, false, true},
        {"two planes", 2, -1, false, false, true, false},
    };
    for (const Case& c : cases) {
        Views v;
        int active = -1;
        if (c.activeView >= 0) {
            active = v.storedView(L"Mine");
            if (c.activeView == 1)
                bvxglutils::pmicolumns::viewSections(*v.d.td.pmi).addChild(active, 0);
        }
        v.planes(c.planes);
        auto& pmi = *v.d.td.pmi;
        const int pmis = pmi.pmis.size(), views = pmi.views.size(), sections = pmi.sections.size();
        v.plugin.OnCommand(nullptr, CMD_ADD_SECTION, v.app);
        EXPECT_EQ(pmi.sections.size(), sections + (c.stored ? 1 : 0)) << c.what;
        EXPECT_EQ(pmi.pmis.size(), pmis + (c.stored ? 1 : 0)) << c.what;
        EXPECT_EQ(pmi.views.size(), views + (c.newView ? 1 : 0)) << c.what;
        EXPECT_EQ(v.messages.size(), c.message ? 1u : 0u) << c.what;
        if (c.message) {
            EXPECT_EQ(v.messages[0].second, L"Add a Section View");
            EXPECT_NE(v.messages[0].first.find(L"Only one section plane"), std::wstring::npos);
        }
        EXPECT_EQ(!v.app->statusTexts.empty(), c.status) << c.what;
        // Hint 13 whatever happened.
        EXPECT_EQ(v.app->updater->codes, std::vector<short>{bvx::HINT_MODEL_VIEW_ADDED}) << c.what;
        if (!c.stored)
            continue;
        auto section = pmi.sections.getValue(sections);
        EXPECT_EQ(pmi.pmis.getValue(pmis), section) << c.what;
        const int view = c.newView ? v.d.td.view->viewValue2 : active;
        EXPECT_EQ(std::wstring(section->name()), L"Section_0") << c.what;
        if (c.newView) {
            EXPECT_EQ(v.viewName(view), L"Section_0") << c.what;
        }
        EXPECT_EQ(bvxglutils::pmicolumns::viewSections(pmi).getValue(view), std::vector<int>{sections}) << c.what;
        const auto& listed = pmi.viewPmis.getValue(view);
        EXPECT_NE(std::find(listed.begin(), listed.end(), pmis), listed.end()) << c.what;
        EXPECT_EQ(pmi.pmiNode.getValue(pmis), v.d.root) << c.what;
        EXPECT_EQ(pmi.addedPmis, std::vector<int>{pmis}) << c.what;  // saved with the model
        // On the plane, below the model's centre; the flags of the clipping.
        EXPECT_NEAR(section->planePoint[2], 0.04f, 1e-5f) << c.what;
        EXPECT_NEAR(section->planePoint[0], 0.05f, 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(section->planeNormal[2], 1.0f) << c.what;
        EXPECT_EQ(section->sectionFlag1, 1) << c.what;
        EXPECT_EQ(section->sectionFlag2, 0) << c.what;
    }
}

TEST(ModelViews, SectionNamesSkipNamesInUse)
{
    Views v;
    // One view-section entry exists, and a section is already called Section_1.
    const int first = v.storedView(L"A");
    bvxglutils::pmicolumns::viewSections(*v.d.td.pmi).addChild(first, 0);
    auto old = std::make_shared<bvxsg::Section>();
    old->setName(L"Section_1");
    v.d.td.pmi->sections.insert(old);
    v.d.td.view->viewValue2 = -1;
    v.planes(1);
    v.plugin.OnCommand(nullptr, CMD_ADD_SECTION, v.app);
    ASSERT_EQ(v.d.td.pmi->sections.size(), 2);
    EXPECT_EQ(std::wstring(v.d.td.pmi->sections.getValue(1)->name()), L"Section_2");
}
