// The host side of one plug-in library: binding, object and the forwarded plug-in calls.
#pragma once
#include "framework/BoundObject.h"
#include "framework/IPlugin.h"
#include "framework/framework_export.h"

#include <memory>
#include <string>

namespace bvx {

/// The plug-in part of the host-side wrappers: holds one bound plug-in library
/// ("createPlugin"/"destroyPlugin") and forwards the plug-in operations to the object it
/// made, when that object is of the kind's interface `Interface`.  Without such an
/// object it answers as if empty (no name, nil identity, no preferences).
template <class Interface>
class PluginWrapper : public Interface {
public:
    using Binding = DLLFuncPtrHelper<IPlugin>;

    explicit PluginWrapper(std::shared_ptr<Binding> binding)
        : m_object(std::move(binding)), m_plugin(dynamic_cast<Interface*>(m_object.get()))
    {
    }
    PluginWrapper(const PluginWrapper&) = delete;
    PluginWrapper& operator=(const PluginWrapper&) = delete;

    /// True when the library made an object of the kind.
    bool isValid() const { return m_plugin != nullptr; }
    /// The library path of the binding.
    const wchar_t* file() const { return m_object.file(); }

    std::wstring getName() const override { return m_plugin ? m_plugin->getName() : std::wstring(); }
    IPlugin::PluginType getType() const override { return m_plugin ? m_plugin->getType() : emptyType(); }
    const GUID& id() const override { return m_plugin ? m_plugin->id() : Interface::id(); }
    std::shared_ptr<Preferences> loadPreferences(const std::shared_ptr<IPreferencesRegistry>& registry) override
    {
        return m_plugin ? m_plugin->loadPreferences(registry) : std::shared_ptr<Preferences>();
    }
    void savePreferences(const std::shared_ptr<IPreferencesRegistry>& registry,
                         const std::shared_ptr<Preferences>& preferences) override
    {
        if (m_plugin)
            m_plugin->savePreferences(registry, preferences);
    }
    void setParent(HINSTANCE parent) override
    {
        if (m_plugin)
            m_plugin->setParent(parent);
    }

protected:
    /// The kind a wrapper without object reports.
    virtual IPlugin::PluginType emptyType() const = 0;
    Interface* plugin() const { return m_plugin; }

private:
    BoundObject<IPlugin> m_object;
    Interface* m_plugin;
};

} // namespace bvx
