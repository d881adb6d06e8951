// The base of importer plug-ins: formats, the file test and the document.
#pragma once
#include "framework/IPlugin.h"
#include "framework/framework_export.h"
#include "framework/imp/IDelayImporter.h"

namespace bvximp {

/// Base of importer plug-ins.
class FRAMEWORK_API IImporter : public bvx::IPlugin, public IDelayImporter {
public:
    ~IImporter() override;
    /// Writes the supported-formats text ("ext,Description,ext2;*.ext3,Description 2")
    /// into `buffer`, at most `size` characters including the terminating NUL.
    virtual void getSupportedFormats(wchar_t* buffer, int size) const = 0;
    /// True when the plug-in reads files of that path (extension compared without case).
    virtual bool canImport(const wchar_t* path) const = 0;

protected:
    IImporter();
    explicit IImporter(const wchar_t* guidText);
};

} // namespace bvximp
