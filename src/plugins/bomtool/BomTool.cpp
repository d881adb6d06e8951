#include "BomTool.h"

#include "bommodel/SCBom.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "framework/Preferences.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "bommodel/BOMUtils.h"

namespace bvxbom {

namespace {

bool isAssembly(const bvx::IDocument& document)
{
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    return bvxsgutils::BOMUtils::offersBom(info.get(), topo.get());
}

} // namespace

BomTool::BomTool(PaneMaker addPane)
    : bvxui::IGUIPlugin(L"{3722D52F-2E09-4BFA-8BA4-AE8E50D0FB73}"), m_addPane(std::move(addPane))
{
}

BomTool::~BomTool() = default;
BomTool::ITab::~ITab() = default;

std::shared_ptr<bvx::Preferences> BomTool::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&)
{
    return nullptr;
}

void BomTool::AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources)
{
    if (m_addPane && !m_tab)
        m_tab = m_addPane(outlookBar, resources);
}

void BomTool::OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* state)
{
    if (state)
        state->enabled = true;
}

void BomTool::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    if (m_tab)
        m_tab->passHint(hint);
    const short type = hint->getType();
    if (type == bvx::HINT_DISPLAY_FIT) {
        if (m_tab)
            m_tab->show(true);
        return;
    }
    if (type != bvx::HINT_NEW_DOCUMENT && type != bvx::HINT_DOCUMENT_DISPLAYED && type != bvx::HINT_PLUGINS_RESCANNED)
        return;
    std::shared_ptr<bvx::IDocument> document = hint->getDocument();
    if (!document)
        return;
    if (m_tab)
        m_tab->show(isAssembly(*document));
    auto app = bvx::schema<bvx::SCApplication>(document);
    if (!document->getSchema(bvxsg::SCBom::BOM) || !app || !app->application)
        return;
    if (std::shared_ptr<bvx::IUpdater> updater = app->application->getUpdater()) {
        bvxui::Hint rebuild(bvx::HINT_BOM, document);
        updater->update(&rebuild);
    }
}

} // namespace bvxbom
