// The Move command: while its mode is on, the view's move manipulator places the triad on the
// picked component and turns triad drags into motions, and a tab of the outlook bar shows the
// pane with the position, translate and rotate dialogs.
#pragma once

#include "MoveCommon.h"

#include "framework/ui/IGUIPlugin.h"

#include <functional>
#include <memory>

namespace bvx {
class IHint;
}
namespace bvxgl {
class Cursor;
}

namespace bvxmc {

class MoveCompManipulator;
class MoveTriadValidator;

class MoveTool : public bvxui::IGUIPlugin
{
public:
    // The pane's tab in the outlook bar as the tool drives it.
    class IPaneTab
    {
    public:
        virtual ~IPaneTab();
        // shown: the tab is shown and made the active one; else the first tab becomes active
        // and this one is hidden. Then the main window gets the keyboard focus.
        virtual void show(bool shown) = 0;
        virtual void passHint(bvx::IHint* hint) = 0;
        virtual void refreshAll(const DocumentPtr& document) = 0;
    };

    // What the tool needs of the window system; every member may be empty (tests).
    struct Hooks
    {
        std::function<void(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>)> ribbon;
        // Makes the pane and its hidden tab, and fills the cursor table.
        std::function<std::shared_ptr<IPaneTab>(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>,
                                                std::shared_ptr<bvxgl::Cursor>)>
            outlook;
        std::function<void(bvx::HWND)> repaint;  // the view window
    };

    static constexpr unsigned int kCommand = 122;

    MoveTool();
    explicit MoveTool(Hooks hooks);
    ~MoveTool() override;

    std::wstring getName() const override;
    std::shared_ptr<bvx::Preferences>
    loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override;
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    void showPane(const DocumentPtr& document, bool allowed);

    const std::shared_ptr<MoveCompManipulator>& manipulator() const { return m_manipulator; }
    const std::shared_ptr<bvxgl::Cursor>& cursors() const { return m_cursors; }
    const std::shared_ptr<IPaneTab>& tab() const { return m_tab; }

private:
    void setTriadSize(const DocumentPtr& document) const;
    void passToPane(bvx::IHint* hint) const;

    Hooks m_hooks;
    std::shared_ptr<IPaneTab> m_tab;
    std::shared_ptr<MoveCompManipulator> m_manipulator;
    std::shared_ptr<bvxgl::Cursor> m_cursors;
    std::shared_ptr<MoveTriadValidator> m_validator;
    mutable std::wstring m_name;
};

} // namespace bvxmc
