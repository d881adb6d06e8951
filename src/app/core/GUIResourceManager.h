// The host side of the GUI plug-ins' command ids: every plug-in command gets a global id from
// one counter (60000 up), remembered with its owner and the plug-in's own local id, so that a
// click or a state request comes back to the plug-in that asked for it. Also the windows that
// want the companion program's notification message.
#pragma once

#include "app/core/GUIHelper.h"
#include "framework/ui/IResourceManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace bvx {
class IApplication;
}

namespace bvxui {

// The companion notification program's two messages, numbered by name for the whole process
// (bvxsys::registerMessage): the first comes from the program to the main window, which passes
// it on to the plug-in windows registered with addNotifyWindow; plug-ins send the second to it.
constexpr const char* kNotifyFromServiceMessage = "NOTIFICATION_FROM_BVXSERVICE";
constexpr const char* kNotifyToServiceMessage = "NOTIFICATION_FROM_BRIMVEX_TOSERVICE";

class CmdUI;
class IGUIPlugin;

class GUIResourceManager : public IResourceManager, public IPluginTracker
{
public:
    static constexpr unsigned int kFirstCommandId = 60000;
    // The last id whose state the frame asks its owner for (ids run far below it in practice).
    static constexpr unsigned int kLastCommandId = 64999;

    // Posts message to window without waiting (the frame hands in its toolkit's posting, which
    // passes over a window that is gone by then).
    using Poster = std::function<void(bvx::HWND window, std::uint32_t message)>;

    // notifyMessage: the number registered for the companion program's notification.
    GUIResourceManager(std::uint32_t notifyMessage, Poster poster);
    ~GUIResourceManager() override;

    unsigned int getCommandId(unsigned int localId) override;
    // A window already recorded keeps its first owner.
    void addWindow(bvx::HWND window) override;
    // A window registered twice is notified twice.
    void addNotifyWindow(bvx::HWND window) override;

    // The plug-in whose user-interface call runs (empty between calls).
    void setCurrentPlugin(std::shared_ptr<IGUIPlugin> plugin) override { m_currentPlugin = std::move(plugin); }
    bool ownsCommand(unsigned int id) const { return m_localIds.count(id) != 0; }
    void runCommand(bvx::HWND frame, unsigned int id, std::shared_ptr<bvx::IApplication> app);
    // Asks the owner for the command's state; false when no plug-in owns the id. text is
    // written only when the plug-in set one.
    bool updateCommand(bvx::HWND frame, unsigned int id, bool& enabled, bool& checked, std::wstring& text,
                       bool& hasText);
    // Re-posts the notification (parameters 0) to every registered window, in registration order;
    // nothing without a notification number.
    void notify();

    std::shared_ptr<IGUIPlugin> windowOwner(bvx::HWND window) const;
    std::uint32_t notifyMessage() const { return m_notifyMessage; }

private:
    std::map<unsigned int, int> m_localIds;
    std::map<unsigned int, std::shared_ptr<IGUIPlugin>> m_commandOwners;
    std::map<bvx::HWND, std::shared_ptr<IGUIPlugin>> m_windowOwners;
    std::map<std::uint32_t, std::vector<bvx::HWND>> m_notifyWindows;
    std::shared_ptr<IGUIPlugin> m_currentPlugin;
    unsigned int m_nextCommandId = kFirstCommandId;
    std::uint32_t m_notifyMessage;
    Poster m_poster;
};

} // namespace bvxui
