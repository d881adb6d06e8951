// The 3D PDF exporter plug-in: accepts ".pdf" targets, offers its link address and background
// colour as options (the colour kept per user) and hands every save to the back end
// pdfwritebridge, bound on the first save and kept for the plug-in's life.
#pragma once

#include "framework/exp/DelayExportHelper.h"
#include "framework/exp/IExporter.h"

#include <cstdint>
#include <memory>

namespace bvxpdfwriter {

class PDFWriter : public bvxexp::IExporter {
public:
    PDFWriter();
    ~PDFWriter() override;
    std::wstring getName() const override { return L"PDF Exporter"; }
    PluginType getType() const override { return EXPORTER; }
    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canExport(const wchar_t* path) const override;
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                         const std::shared_ptr<bvx::Preferences>& preferences) override;
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

    // The value of the first colour-button entry keyed "Background Color" (any case); 0 when
    // there is none.
    static std::uint32_t getColor(const std::shared_ptr<bvx::Preferences>& preferences);

private:
    std::shared_ptr<bvxexp::DelayExportHelper> m_backEnd;
};

} // namespace bvxpdfwriter
