// The attributes viewer: one outlook-bar pane with the current node's attributes; no ribbon
// items, commands or options page. It keeps the density setting.
#include "AttributePane.h"

#include "framework/HintCodes.h"
#include "framework/IHint.h"
#include "framework/PluginEntry.h"
#include "plugins/guicommon/PanePlugin.h"
#include "resguitools/Resources.h"

namespace bvxattr {

class IAttribsPulgin : public bvxguitools::PanePlugin {
public:
    IAttribsPulgin() : PanePlugin(L"{1F27C57E-4D65-47C8-9CBA-B13E31358513}") {}
    std::wstring getName() const override { return L"Attributes Viewer"; }
    void OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI*) override {}
    // The density setting is made at start-up, whether or not the pane gets that hint too.
    void OnUpdate(bvx::IHint* hint) override
    {
        if (hint && hint->getType() == bvx::HINT_STARTUP)
            ensureDensity();
    }

    void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources) override
    {
        auto* bar = outlookBarOf(outlookBar);
        if (!bar || m_pane)
            return;
        m_pane = new AttributePane(bar, wxID_ANY);
        addPaneTab(bar, m_pane, resources.get(), 194, 138, L"Attributes", bvxguires::kAttributesTabPicture,
                   bvxguires::kAttributesToolbarPicture);
    }

private:
    AttributePane* m_pane = nullptr;
};

} // namespace bvxattr

BVX_PLUGIN_ENTRY(bvxattr::IAttribsPulgin)
