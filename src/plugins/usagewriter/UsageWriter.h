// The usage exporter: writes the document's usage table as the usage file when the program
// exports the document to a ".anlt" path. It offers nothing to the Save dialogs.
#pragma once

#include "framework/exp/PlainExporter.h"

namespace bvxusagewriter {

class UsageWriter : public bvxexp::PlainExporter {
public:
    UsageWriter();
    std::wstring getName() const override { return L"Analytics Exporter"; }
    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canExport(const wchar_t* path) const override;
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;
};

} // namespace bvxusagewriter
