// The PMI browser's pane as the program loads it (the GUI plug-in test host; needs a display):
// populating the annotation tree of 10k PMI on hint 15 (target: under 300 ms) and one search
// keystroke over those PMI and their 50k text attributes, the result list included (target:
// under 30 ms).
#include "PmiTables.h"

#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/CBOutlookTabCtrl.h"

#include <benchmark/benchmark.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <memory>

namespace {

struct Pane {
    bvxtest::GuiPluginHost host;
    wxTreeCtrl* tree = nullptr;
    wxTextCtrl* search = nullptr;
};

// The plug-in with the tables' document shown; null without a display.
Pane* pane()
{
    static std::unique_ptr<Pane> p = []() -> std::unique_ptr<Pane> {
        if (!bvxtest::GuiPluginHost::hasDisplay())
            return nullptr;
        auto p = std::make_unique<Pane>();
        if (!p->host.load("pmitool").empty())
            return nullptr;
        const pmibench::Tables& t = pmibench::tables();
        auto doc = std::make_shared<bvx::IDocument>();
        auto info = std::make_shared<bvxsg::SCInfo>();
        info->rootNode = t.root;
        auto rt = std::make_shared<bvxsg::SCSceneRT>();
        rt->visibility.pmiVisible.assign(std::size_t(t.pmi->pmis.size()), true);
        doc->setSchema(info->type(), info);
        doc->setSchema(t.topo->type(), t.topo);
        doc->setSchema(t.pmi->type(), t.pmi);
        doc->setSchema(rt->type(), rt);
        p->host.app->document = doc;
        p->host.addToOutlookBar();
        p->host.hint(bvx::HINT_DOCUMENT_DISPLAYED);
        p->tree = bvxtest::windowsBelow<wxTreeCtrl>(p->host.outlookBar()).at(0);
        p->search = bvxtest::windowsBelow<wxTextCtrl>(p->host.outlookBar()).at(0);
        return p;
    }();
    return p.get();
}

void BM_PanePopulate(benchmark::State& state)
{
    Pane* p = pane();
    if (!p) {
        state.SkipWithError("no display or no plug-in");
        return;
    }
    for (auto _ : state)
        p->host.hint(bvx::HINT_PMI_CHANGED);
    state.counters["items"] = double(p->tree->GetCount());
}
BENCHMARK(BM_PanePopulate)->Unit(benchmark::kMillisecond);

void BM_PaneSearchKeystroke(benchmark::State& state)
{
    Pane* p = pane();
    if (!p) {
        state.SkipWithError("no display or no plug-in");
        return;
    }
    p->search->ChangeValue("Surface 1");
    for (auto _ : state) {
        // The last letter typed: the whole text searched and the result list shown.
        p->search->SetValue("Surface 12");
        state.PauseTiming();
        p->search->ChangeValue("Surface 1");
        state.ResumeTiming();
    }
    state.counters["results"] = double(p->tree->GetCount());
    p->search->SetValue("");
}
BENCHMARK(BM_PaneSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
