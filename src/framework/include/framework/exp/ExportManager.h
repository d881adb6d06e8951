// The loaded exporters, and the choice of one for a target path.
#pragma once
#include "framework/PluginHost.h"
#include "framework/exp/IExporter.h"
#include "framework/framework_export.h"

#include <string>
#include <vector>

namespace bvxexp {

class ExportHelper;

/// The loaded exporter plug-ins (ExportHelper wrappers), in load order.
class FRAMEWORK_API ExportManager : public bvx::PluginHost<IExporter> {
public:
    explicit ExportManager(bvx::HINSTANCE module = bvx::HINSTANCE());
    ~ExportManager() override;

    /// The first exporter whose canExport accepts the path, or empty.
    std::shared_ptr<ExportHelper> getPlugin(const wchar_t* path) const;
    std::vector<std::wstring> getLoadedExporter() const;
    /// Appends the save-dialog filter (NUL-ended description and pattern items, the JT
    /// entry always last, then two NULs; no collective entry), sets `count` to its number
    /// of entries and appends each entry's extension to `extensions` in entry order.
    void populateFilterString(std::wstring& filter, int& count, std::vector<std::wstring>& extensions) const;
};

} // namespace bvxexp
