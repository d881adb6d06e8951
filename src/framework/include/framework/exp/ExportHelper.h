// The host side of one exporter plug-in library.
#pragma once
#include "framework/PluginWrapper.h"
#include "framework/exp/IExporter.h"
#include "framework/framework_export.h"

namespace bvx {
extern template class FRAMEWORK_API PluginWrapper<bvxexp::IExporter>;
}

namespace bvxexp {

/// Host-side wrapper of one bound exporter library.  Without an exporter object it
/// answers as if empty (`save` fails with -1).
class FRAMEWORK_API ExportHelper : public bvx::PluginWrapper<IExporter> {
public:
    explicit ExportHelper(std::shared_ptr<Binding> binding);
    ~ExportHelper() override;

    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canExport(const wchar_t* path) const override;
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

protected:
    PluginType emptyType() const override { return EXPORTER; }
};

} // namespace bvxexp
