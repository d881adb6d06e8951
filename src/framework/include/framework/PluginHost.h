// The loaded plug-ins of one kind; the base of the importer, exporter and automation managers.
#pragma once
#include "framework/Handles.h"

#include <memory>
#include <vector>

namespace bvx {

/// The loaded plug-ins of one kind, in the order they were added.  Every plug-in gets the
/// host's module handle (null: the program) when it is added.  Copies share the plug-ins.
template <class T>
class PluginHost {
public:
    using List = std::vector<std::shared_ptr<T>>;
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;
    using reverse_iterator = typename List::reverse_iterator;
    using const_reverse_iterator = typename List::const_reverse_iterator;

    explicit PluginHost(HINSTANCE module = HINSTANCE()) : m_module(module) {}
    PluginHost(const PluginHost&) = default;
    PluginHost& operator=(const PluginHost&) = default;
    virtual ~PluginHost() = default;

    /// Calls the plug-in's setParent with the host's module handle, then appends it.
    void push_back(const std::shared_ptr<T>& plugin)
    {
        if (!plugin)
            return;
        plugin->setParent(m_module);
        m_plugins.push_back(plugin);
    }

    iterator begin() { return m_plugins.begin(); }
    iterator end() { return m_plugins.end(); }
    const_iterator begin() const { return m_plugins.begin(); }
    const_iterator end() const { return m_plugins.end(); }
    reverse_iterator rbegin() { return m_plugins.rbegin(); }
    reverse_iterator rend() { return m_plugins.rend(); }
    const_reverse_iterator rbegin() const { return m_plugins.rbegin(); }
    const_reverse_iterator rend() const { return m_plugins.rend(); }
    iterator erase(iterator it) { return m_plugins.erase(it); }

    std::size_t size() const { return m_plugins.size(); }
    bool empty() const { return m_plugins.empty(); }
    HINSTANCE module() const { return m_module; }

private:
    List m_plugins;
    HINSTANCE m_module;
};

} // namespace bvx
