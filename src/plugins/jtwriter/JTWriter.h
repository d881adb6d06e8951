// The JT exporter plug-in: accepts ".jt" targets, keeps the six JT export options per user and
// hands every save to the back end jtwritebridge, bound on the first save.
#pragma once

#include "framework/exp/DelayExportHelper.h"
#include "framework/exp/IExporter.h"

#include <memory>

namespace bvxjtwriter {

class JTWriter : public bvxexp::IExporter {
public:
    JTWriter();
    std::wstring getName() const override { return L"JT Exporter"; }
    PluginType getType() const override { return EXPORTER; }
    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canExport(const wchar_t* path) const override;
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                         const std::shared_ptr<bvx::Preferences>& preferences) override;
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

private:
    std::shared_ptr<bvxexp::DelayExportHelper> m_backEnd;
    std::shared_ptr<bvx::Preferences> m_preferences;
};

} // namespace bvxjtwriter
