// The bill-of-materials table exporter: the document's bill of materials as a CSV table
// (".csv") or an A4 PDF table with a picture of every entry (".bompdf", written as ".pdf").
// The bill-of-materials viewer reaches it through the export road; it offers nothing to the
// Save dialogs.
#pragma once

#include "framework/exp/PlainExporter.h"

#include <string>

namespace bvxbomtable {

std::wstring tableText(unsigned int id);

class BOMTableWriter : public bvxexp::PlainExporter {
public:
    BOMTableWriter();
    std::wstring getName() const override { return L"BOM Exporter"; }
    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canExport(const wchar_t* path) const override;
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> options, bvx::IStatusManager* status) override;
};

} // namespace bvxbomtable
