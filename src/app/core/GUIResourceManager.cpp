#include "app/core/GUIResourceManager.h"

#include "framework/ui/CmdUI.h"
#include "framework/ui/IGUIPlugin.h"

namespace bvxui {

GUIResourceManager::GUIResourceManager(std::uint32_t notifyMessage, Poster poster)
    : m_notifyMessage(notifyMessage), m_poster(std::move(poster))
{
}

GUIResourceManager::~GUIResourceManager() = default;

unsigned int GUIResourceManager::getCommandId(unsigned int localId)
{
    const unsigned int id = m_nextCommandId++;
    m_localIds[id] = static_cast<int>(localId);
    m_commandOwners[id] = m_currentPlugin;
    return id;
}

void GUIResourceManager::addWindow(bvx::HWND window)
{
    m_windowOwners.emplace(window, m_currentPlugin);
}

void GUIResourceManager::addNotifyWindow(bvx::HWND window)
{
    m_notifyWindows[m_notifyMessage].push_back(window);
}

void GUIResourceManager::runCommand(bvx::HWND frame, unsigned int id, std::shared_ptr<bvx::IApplication> app)
{
    const auto local = m_localIds.find(id);
    const auto owner = m_commandOwners.find(id);
    if (local == m_localIds.end() || owner == m_commandOwners.end() || !owner->second)
        return;
    owner->second->OnCommand(frame, static_cast<unsigned int>(local->second), std::move(app));
}

bool GUIResourceManager::updateCommand(bvx::HWND frame, unsigned int id, bool& enabled, bool& checked,
                                       std::wstring& text, bool& hasText)
{
    const auto local = m_localIds.find(id);
    const auto owner = m_commandOwners.find(id);
    if (local == m_localIds.end() || owner == m_commandOwners.end() || !owner->second)
        return false;
    CmdUI state;
    owner->second->OnUpdateCommand(frame, static_cast<unsigned int>(local->second), &state);
    enabled = state.enabled;
    checked = state.checked;
    hasText = false;
    const std::wstring& set = state.GetText(hasText);
    if (hasText)
        text = set;
    return true;
}

void GUIResourceManager::notify()
{
    const auto it = m_notifyWindows.find(m_notifyMessage);
    if (m_notifyMessage == 0 || it == m_notifyWindows.end() || !m_poster)
        return;
    for (bvx::HWND window : it->second)
        m_poster(window, m_notifyMessage);
}

std::shared_ptr<IGUIPlugin> GUIResourceManager::windowOwner(bvx::HWND window) const
{
    const auto it = m_windowOwners.find(window);
    return it == m_windowOwners.end() ? nullptr : it->second;
}

} // namespace bvxui
