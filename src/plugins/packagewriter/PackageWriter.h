// The package exporter: saves the open document as a ".brimvex" package (a zip archive of the
// scene's sections, its textures and a preview picture), or with the compression switch off
// as the package's files in the target's folder.
#pragma once

#include "framework/exp/IExporter.h"

#include <memory>

namespace bvxpkgwriter {

class PackageWriter : public bvxexp::IExporter {
public:
    PackageWriter();
    std::wstring getName() const override { return L"Brimvex Mobile Exporter"; }
    PluginType getType() const override { return EXPORTER; }
    // Appends the four check boxes (read from the store, defaults off, on, on, on) and the
    // hidden "BRIMVEX2_MOBILE_FORMAT" = true.
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& store) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& store,
                         const std::shared_ptr<bvx::Preferences>& preferences) override;
    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canExport(const wchar_t* path) const override;
    // A save that does not complete leaves the target as it was and tells why in the status
    // text.
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

private:
    std::shared_ptr<bvx::Preferences> m_preferences;
};

} // namespace bvxpkgwriter
