// The bill-of-materials tool: a tab of the outlook bar holding the level choice and the table.
// It has no ribbon items or commands; it follows the hints.
#pragma once

#include "framework/ui/IGUIPlugin.h"

#include <functional>
#include <memory>

namespace bvx {
class IHint;
}

namespace bvxbom {

class BomTool : public bvxui::IGUIPlugin
{
public:
    // The pane's tab as the tool drives it.
    class ITab
    {
    public:
        virtual ~ITab();
        virtual void show(bool shown) = 0;
        // Hands a hint to the pane while its tab is hidden (the outlook bar passes hints only to
        // the panes of its tabs).
        virtual void passHint(bvx::IHint* hint) = 0;
    };
    // addPane: makes the pane in the outlook bar; null when there is no outlook bar.
    typedef std::function<std::shared_ptr<ITab>(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>)> PaneMaker;

    explicit BomTool(PaneMaker addPane);
    ~BomTool() override;

    std::wstring getName() const override { return L"BOM Viewer"; }
    std::shared_ptr<bvx::Preferences>
    loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override;
    void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

private:
    PaneMaker m_addPane;
    std::shared_ptr<ITab> m_tab;
};

} // namespace bvxbom
