// One plug-in module of the build, bound and parented as the program's plug-in list does it
// (its folder is bin/), for tests that use importers and exporters as the program does.
#pragma once

#include "framework/DLLFuncPtrHelper.h"
#include "framework/IPlugin.h"
#include "framework/exp/IExporter.h"
#include "framework/imp/IImporter.h"
#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <string>

namespace bvxtest {

// Interface: the plug-in kind's interface (bvximp::IImporter, bvxexp::IExporter).
template <class Interface>
class PluginModule {
public:
    // library: the module's name without ".so", below binFolder/plugins/<kind>.
    PluginModule(const std::string& binFolder, const std::string& kind, const std::string& library)
        : m_binding(bvxsys::fromUtf8(binFolder + "/plugins/" + kind + "/" + library + ".so"), "createPlugin",
                    "destroyPlugin")
    {
        m_binding.create(m_plugin);
        if (m_plugin)
            m_plugin->setParent(bvxsys::Module::findLoaded("libframework.so"));
    }
    ~PluginModule() { m_binding.destroy(m_plugin); }
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // The plug-in, or null when the module did not bind.
    Interface* get() const { return dynamic_cast<Interface*>(m_plugin); }
    Interface* operator->() const { return get(); }

private:
    bvx::DLLFuncPtrHelper<bvx::IPlugin> m_binding;
    bvx::IPlugin* m_plugin = nullptr;
};

struct ImporterModule : PluginModule<bvximp::IImporter> {
    ImporterModule(const std::string& binFolder, const std::string& library)
        : PluginModule(binFolder, "importer", library)
    {
    }
};

struct ExporterModule : PluginModule<bvxexp::IExporter> {
    ExporterModule(const std::string& binFolder, const std::string& library)
        : PluginModule(binFolder, "exporter", library)
    {
    }
};

} // namespace bvxtest
