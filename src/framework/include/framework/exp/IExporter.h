// The base of exporter plug-ins: formats, the path test and the save.
#pragma once
#include "framework/IPlugin.h"
#include "framework/exp/IDelayExporter.h"
#include "framework/framework_export.h"

namespace bvxexp {

/// Base of exporter plug-ins.
class FRAMEWORK_API IExporter : public bvx::IPlugin, public IDelayExporter {
public:
    ~IExporter() override;
    /// Writes the supported-formats text into `buffer`, at most `size` characters
    /// including the terminating NUL.
    virtual void getSupportedFormats(wchar_t* buffer, int size) const = 0;
    /// True when the plug-in writes files of that path (extension compared without case).
    virtual bool canExport(const wchar_t* path) const = 0;

protected:
    IExporter();
    explicit IExporter(const wchar_t* guidText);
};

} // namespace bvxexp
