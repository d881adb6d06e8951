#include "UsageTool.h"

#include "AnalyticsPane.h"
#include "UsageCode.h"
#include "UsageMerge.h"
#include "data/NULLDeleter.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCAnalytics.h"
#include "datatools/ResourceLoader.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/SCApplication.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/IResourceManager.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "webclient/RestJSON.h"

#include <filesystem>

namespace bvxusage {

const wchar_t* const kWorkspaceKey = L"Software\\Brimvex\\brimvex\\Workspace";

namespace {

constexpr unsigned int kPaneCommand = 248;
constexpr int kTabPicture = 198;
constexpr int kToolbarPicture = 199;

std::shared_ptr<bvxsg::SCAnalytics> analyticsOf(const std::shared_ptr<bvx::IDocument>& doc)
{
    return bvx::schema<bvxsg::SCAnalytics>(doc);
}

} // namespace

std::wstring usageText(unsigned int id)
{
    std::wstring text = bvxsgutils::ResourceLoader::getString(L"usagetool.so", id);
    if (!text.empty())
        return text;
    switch (id) {
    case kTextGeneral: return L"General";
    case kTextImported: return L"Imported";
    case kTextExported: return L"Exported";
    case kTextMeasure: return L"Measure";
    case kTextTotal: return L"Total";
    default: return L"Analytics";
    }
}

unsigned int groupText(int kind)
{
    static const unsigned int ids[] = {kTextGeneral, kTextImported, kTextExported, kTextMeasure};
    return kind >= 0 && kind < 4 ? ids[kind] : kTextGeneral;
}

UsageTool::UsageTool()
    : bvxui::IGUIPlugin(L"{300197BD-C89D-4024-B31B-1EB1CDCBD37C}"), m_path(bvxweb::usageFilePath())
{
}

UsageTool::~UsageTool() = default;

void UsageTool::AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* bar = dynamic_cast<bvxui::CBOutlookTabCtrl*>(static_cast<wxWindow*>(outlookBar));
    if (!bar || m_pane)
        return;
    const std::optional<std::uint32_t> on = bvxsys::RegistryKey::open(kWorkspaceKey, false).readNumber(L"analytic");
    if (!on || *on != 1)
        return;
    // The page's command id is reserved as other tools' are; wx window ids stay below 32767.
    if (resources)
        resources->getCommandId(kPaneCommand);
    m_pane = new AnalyticsPane(bar, wxID_ANY);
    if (resources)
        resources->addWindow(static_cast<wxWindow*>(m_pane));
    bar->AddImageList(bvxguitools::guiStrip(kTabPicture, 24), 24);
    bar->AddToolbarImageList(bvxguitools::guiStrip(kToolbarPicture, 16), 16);
    bar->AddTab(m_pane, usageText(kTextTab), bar->GetImageListCount() - 1);
}

void UsageTool::OnCommand(bvx::HWND, unsigned int, std::shared_ptr<bvx::IApplication> app)
{
    m_application = std::move(app);
}

void UsageTool::OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* state)
{
    if (state)
        state->enabled = true;
}

std::shared_ptr<bvx::IApplication> UsageTool::application() const
{
    if (!m_document)
        return nullptr;
    const auto schema = bvx::schema<bvx::SCApplication>(m_document);
    if (!schema || !schema->application)
        return nullptr;
    // The application object lives as long as the program: the pointer is not owned.
    return bvxsg::borrowed(*schema->application);
}

void UsageTool::OnUpdate(bvx::IHint* hint)
{
    if (!hint || !hint->getFrame() || !hint->getFrame()->getDocument())
        return;
    m_document = hint->getFrame()->getDocument();
    if (hint->getType() == bvx::HINT_STARTUP)
        startUp();
    else if (hint->getType() == bvx::HINT_FRAME_DESTROYED)
        shutDown();
}

void UsageTool::startUp()
{
    const auto analytics = analyticsOf(m_document);
    if (!analytics)
        return;
    // The counts as stored: what this run adds to them is told apart from what another
    // instance stores meanwhile when this one ends. A count this run made before the file was
    // read stands.
    bvxsg::SCAnalytics stored;
    readUsageFile(stored, m_path);
    m_base = stored.events();
    for (const auto& [name, value] : m_base)
        analytics->pushEvent(name, value);
    analytics->setCodeFunctor(std::make_shared<AnalyticCodeFunctor>(analytics));
    if (m_pane)
        m_pane->fill(analytics);
    // A first start writes the file at once. It is a few hundred bytes: written here, not
    // through the export road, so the open of the command line's file neither waits for it nor
    // loses its status text to it.
    std::error_code ec;
    if (!std::filesystem::exists(bvxsys::toUtf8(m_path), ec))
        bvxweb::RestJSON::saveAnalyticFile(analytics, m_path);
}

void UsageTool::shutDown()
{
    const auto analytics = analyticsOf(m_document);
    // Another instance may have stored its counts since this one started: they are kept, and
    // this instance's own counts are added to them.
    if (analytics && analytics->codeFunctor()) {
        bvxsg::SCAnalytics stored;
        if (readUsageFile(stored, m_path)) {
            const bvxsg::SCAnalytics::EventMap merged = mergeUsage(stored.events(), m_base, analytics->events());
            analytics->clear();
            for (const auto& [name, value] : merged)
                analytics->pushEvent(name, value);
        }
    }
    if (const auto app = application())
        app->exportDocument(m_path.c_str(), nullptr);
    if (!analytics)
        return;
    if (const auto functor = analytics->codeFunctor())
        functor->execute(-1);
    bvxsys::RegistryKey::open(kWorkspaceKey, true).writeText(L"analyticcode", analytics->usageCode());
}

} // namespace bvxusage
