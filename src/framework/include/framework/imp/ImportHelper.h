// The host side of one importer plug-in library.
#pragma once
#include "framework/PluginWrapper.h"
#include "framework/framework_export.h"
#include "framework/imp/IImporter.h"

namespace bvx {
extern template class FRAMEWORK_API PluginWrapper<bvximp::IImporter>;
}

namespace bvximp {

/// Host-side wrapper of one bound importer library.  Without an importer object it
/// answers as if empty (no formats, canImport false, no document).
class FRAMEWORK_API ImportHelper : public bvx::PluginWrapper<IImporter> {
public:
    explicit ImportHelper(std::shared_ptr<Binding> binding);
    ~ImportHelper() override;

    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canImport(const wchar_t* path) const override;
    std::shared_ptr<IDocument> createDocument(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* path,
                                              bool flag) override;
    bvx::IBackgroundTask* postCompute() override;
    void prepare() override;

protected:
    PluginType emptyType() const override { return IMPORTER; }
};

} // namespace bvximp
