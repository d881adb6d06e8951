// The model views tool: one outlook-bar pane with the tree of the model's saved views; no
// ribbon items, commands or options page.
#include "ViewTreePane.h"

#include "framework/PluginEntry.h"
#include "plugins/guicommon/PanePlugin.h"

namespace bvxviews {

class ViewListTool : public bvxguitools::PanePlugin {
public:
    ViewListTool() : PanePlugin(L"{829A400D-BE3C-47E5-8E32-EFB3AD76E16B}") {}
    std::wstring getName() const override { return L"Model Views"; }

    void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources) override
    {
        auto* bar = outlookBarOf(outlookBar);
        if (!bar || m_pane)
            return;
        m_pane = new ViewTreePane(bar, wxID_ANY);
        addPaneTab(bar, m_pane, resources.get(), 210, 139, L"Model Views", 213, 214);
    }

private:
    ViewTreePane* m_pane = nullptr;
};

} // namespace bvxviews

BVX_PLUGIN_ENTRY(bvxviews::ViewListTool)
