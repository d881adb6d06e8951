// An exporter plug-in module of the program folder, bound as the program's export road binds
// it: created on construction, destroyed with the object.
#pragma once

#include "framework/DLLFuncPtrHelper.h"
#include "framework/IPlugin.h"
#include "framework/exp/IExporter.h"
#include "platform/TextCodec.h"

#include <string>

namespace bvxtest {

struct ExporterModule {
    // file: the module's name in the program's exporter folder, e.g. "stlsaver.so".
    explicit ExporterModule(const std::string& file)
        : binding(bvxsys::fromUtf8(std::string(BVX_BIN_DIR) + "/plugins/exporter/" + file), "createPlugin",
                  "destroyPlugin")
    {
        binding.create(plugin);
    }
    ~ExporterModule() { binding.destroy(plugin); }
    ExporterModule(const ExporterModule&) = delete;
    ExporterModule& operator=(const ExporterModule&) = delete;
    bvxexp::IExporter* operator->() const { return dynamic_cast<bvxexp::IExporter*>(plugin); }
    bvx::DLLFuncPtrHelper<bvx::IPlugin> binding;
    bvx::IPlugin* plugin = nullptr;
};

} // namespace bvxtest
