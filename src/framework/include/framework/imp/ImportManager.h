// The loaded importers, and the choice of one for a file.
#pragma once
#include "framework/PluginHost.h"
#include "framework/framework_export.h"
#include "framework/imp/IImporter.h"

#include <string>
#include <vector>

namespace bvximp {

class ImportHelper;

/// The loaded importer plug-ins (ImportHelper wrappers), in load order.
class FRAMEWORK_API ImportManager : public bvx::PluginHost<IImporter> {
public:
    explicit ImportManager(bvx::HINSTANCE module = bvx::HINSTANCE());
    ~ImportManager() override;

    /// The first importer whose canImport accepts the path, or empty.
    std::shared_ptr<ImportHelper> getPlugin(const wchar_t* path) const;
    /// Library paths of the importers, in list order.
    std::vector<std::wstring> getLoadedImporter() const;
    /// Appends the open-dialog filter (description and pattern items, each ended by a NUL;
    /// the collective "All Supported File Formats" entry last; a final NUL) and sets
    /// `count` to its number of entries.
    void populateFilterString(std::wstring& filter, int& count) const;
};

} // namespace bvximp
