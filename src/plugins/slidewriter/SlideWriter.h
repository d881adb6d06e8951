// The slide exporter: the model as a presentation (.pptx; a ".ppt" target gets the same
// format) with an overview slide of the whole model, its dimensions and properties, and one
// slide per model view or, without model views, per standard view.
#pragma once

#include "framework/exp/PlainExporter.h"

namespace bvxslides {

class SlideWriter : public bvxexp::PlainExporter {
public:
    SlideWriter();
    std::wstring getName() const override { return L"PowerPoint Exporter"; }
    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canExport(const wchar_t* path) const override;
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;
};

} // namespace bvxslides
