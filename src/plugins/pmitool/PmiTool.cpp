#include "PmiTool.h"

#include "AnnotationPane.h"
#include "PmiTexts.h"
#include "RefPlanes.h"
#include "SettingsPage.h"

#include "renderer/manip/SelectManipulator.h"

#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/ui/IResourceManager.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MarkupUtils.h"
#include "rendertools/PickFilters.h"
#include "rendertools/PmiColumns.h"
#include "rendertools/Selectors.h"
#include "uikit/CBOutlookTabCtrl.h"

#include <wx/bookctrl.h>

#include <algorithm>
#include <cstddef>

namespace bvxpmi {

PmiTool::PmiTool() : bvxui::IGUIPlugin(L"{52070EEE-3D48-4BF2-9C90-704D67B6048F}"), m_settings(std::make_shared<PMISettings>())
{
    loadSettings(*m_settings);
}

PmiTool::~PmiTool() = default;

void PmiTool::AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* tabs = dynamic_cast<bvxui::CBOutlookTabCtrl*>(static_cast<wxWindow*>(outlookBar));
    if (!tabs || m_pane)
        return;
    m_pane = new AnnotationPane(tabs);
    if (resources)
        resources->addWindow(m_pane);
    // A tab of that label already there gives its place to this pane; without one the pane
    // comes first. Its icon is the bar's annotations icon.
    const wxString label(text(T_TAB));
    size_t at = 0;
    for (size_t i = 0; i < tabs->GetPageCount(); ++i)
        if (tabs->GetPageText(i) == label) {
            tabs->DeletePage(i);
            at = i;
            break;
        }
    tabs->InsertTab(at, m_pane, label, kTabImage);
}

void PmiTool::AddToSettings(bvx::HWND sheet, std::shared_ptr<bvxui::IResourceManager>)
{
    auto* book = dynamic_cast<wxBookCtrlBase*>(static_cast<wxWindow*>(sheet));
    if (!book)
        return;
    book->AddPage(new SettingsPage(book, m_document, m_updater, m_settings), wxString(text(T_PAGE)));
}

void PmiTool::install(const std::shared_ptr<bvx::IDocument>& document)
{
    loadSettings(*m_settings);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    // One predicate per runtime and PMI table: a repeated install for the same document adds
    // no second copy of the same test.
    if (rt && pmi && (!m_invisibility || m_invisibilityRuntime.lock() != rt || m_invisibilityPmi.lock() != pmi)) {
        if (m_invisibility && m_invisibilityRuntime.lock() == rt)
            rt->visibility.filter1.pop_front(m_invisibility);
        // Kept in the table's own chain: it must not own the table.
        m_invisibility = std::make_shared<RefPlanePairInvisibility>(pmi, bvxsgutils::RuntimeRef::inTable(rt));
        m_invisibilityRuntime = rt;
        m_invisibilityPmi = pmi;
    }
    if (rt && pmi)
        rt->visibility.filter1.push_front(m_invisibility);
    if (renderer)
        for (const auto& m : renderer->manipulators)
            if (auto select = std::dynamic_pointer_cast<bvxgl::SelectManipulator>(m)) {
                select->customize(std::make_shared<bvxglutils::DefFilter>(static_cast<bvxgl::PICKFLAGS>(63)),
                                  std::make_shared<bvxglutils::AssociationSelector>(pmi, rt, renderer));
                break;
            }
    // The sectioning tool's wait for a picked reference plane ends.
    if (const auto clipping = bvx::schema<bvxgl::SCClipping>(document))
        clipping->fifthFlag = false;
    if (rt && renderer) {
        if (m_refPlaneRenderer)
            renderer->postRenderers.remove(m_refPlaneRenderer);
        m_refPlaneRenderer = std::make_shared<RefPlaneRenderer>(document, m_settings);
        renderer->postRenderers.insert(m_refPlaneRenderer);
    }
}

void PmiTool::uninstall(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (renderer && m_refPlaneRenderer)
        renderer->postRenderers.remove(m_refPlaneRenderer);
    m_refPlaneRenderer.reset();
}

void PmiTool::OnUpdate(bvx::IHint* hint)
{
    if (!hint || !m_pane)
        return;
    const std::shared_ptr<bvx::IDocument> document = hint->getDocument();
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    // Every PMI gets the stored visibility (the bits grow to cover every PMI).
    const auto allToSetting = [&] {
        if (!rt)
            return;
        std::vector<bool>& bits = rt->visibility.pmiVisible;
        if (pmi && bits.size() < std::size_t(pmi->pmis.size()))
            bits.resize(std::size_t(pmi->pmis.size()));
        std::fill(bits.begin(), bits.end(), m_settings->pmiVisibility);
    };
    switch (hint->getType()) {
    case bvx::HINT_STARTUP:
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_DISPLAY_FIT: {
        std::shared_ptr<bvx::IUpdater> updater;
        if (const auto app = bvx::schema<bvx::SCApplication>(document))
            if (app->application)
                updater = app->application->getUpdater();
        if (hint->getType() != bvx::HINT_DISPLAY_FIT)
            install(document);
        if (hint->getType() == bvx::HINT_DOCUMENT_DISPLAYED)
            allToSetting();
        m_document = document;
        m_updater = updater;
        m_pane->setDocument(document, updater);
        m_pane->rebuild();
        m_pane->filterHint(hint->getType());
        if (hint->getType() == bvx::HINT_DOCUMENT_DISPLAYED)
            m_pane->setAllChecks(m_settings->pmiVisibility);
        break;
    }
    case bvx::HINT_MODEL_VIEW_ADDED:
    case bvx::HINT_PMI_FROM_MARKUP:
    case bvx::HINT_PMI_CHANGED:
        m_pane->rebuild();
        m_pane->filterHint(hint->getType());
        break;
    case bvx::HINT_BEFORE_OPEN:
        uninstall(document);
        m_pane->filterHint(hint->getType());
        m_pane->setDocument(nullptr, nullptr);
        m_pane->clear();
        break;
    case bvx::HINT_DISPLAY_STAGE_2:
    case bvx::HINT_HOME_STATE:
    case bvx::HINT_21:
        // Every PMI back to the all-PMI visibility (on 21 the settings page was confirmed),
        // markups too.
        if (const auto markup = bvx::schema<bvxgl::SCMarkup>(document); markup && pmi)
            for (int key : std::vector<int>(bvxglutils::pmicolumns::markupKeys(*pmi).begin(),
                                            bvxglutils::pmicolumns::markupKeys(*pmi).end()))
                bvxglutils::MarkupUtils::updatePmiMarkup(markup, pmi, key, m_settings->pmiVisibility);
        allToSetting();
        m_pane->refreshStates();
        m_pane->setAllChecks(m_settings->pmiVisibility);
        break;
    case bvx::HINT_VISIBILITY_CHANGED:
    case bvx::HINT_11:
    case bvx::HINT_ANIMATION_RESET:
        m_pane->refreshStates();
        m_pane->filterHint(hint->getType());
        break;
    default:
        break;
    }
}

} // namespace bvxpmi
