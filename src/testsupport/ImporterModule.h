// One importer plug-in module of the build, bound and parented as the program's plug-in list
// does it (its folder is bin/), for tests that open files the way the program opens them.
#pragma once

#include "framework/DLLFuncPtrHelper.h"
#include "framework/IPlugin.h"
#include "framework/imp/IImporter.h"
#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <string>

namespace bvxtest {

class ImporterModule {
public:
    // library: the module's name without ".so", below binFolder/plugins/importer.
    ImporterModule(const std::string& binFolder, const std::string& library)
        : m_binding(bvxsys::fromUtf8(binFolder + "/plugins/importer/" + library + ".so"), "createPlugin",
                    "destroyPlugin")
    {
        m_binding.create(m_plugin);
        if (m_plugin)
            m_plugin->setParent(bvxsys::Module::findLoaded("libframework.so"));
    }
    ~ImporterModule() { m_binding.destroy(m_plugin); }
    ImporterModule(const ImporterModule&) = delete;
    ImporterModule& operator=(const ImporterModule&) = delete;

    // The importer, or null when the module did not bind.
    bvximp::IImporter* get() const { return dynamic_cast<bvximp::IImporter*>(m_plugin); }
    bvximp::IImporter* operator->() const { return get(); }

private:
    bvx::DLLFuncPtrHelper<bvx::IPlugin> m_binding;
    bvx::IPlugin* m_plugin = nullptr;
};

} // namespace bvxtest
