// The host side of an import back end in plugins/etc (the CAD bridge and the like).
#pragma once
#include "framework/BoundObject.h"
#include "framework/framework_export.h"
#include "framework/imp/IDelayImporter.h"

namespace bvximp {

/// Wrapper of a bound import back end ("create"/"destroy" in plugins/etc).
class FRAMEWORK_API DelayImportHelper : public IDelayImporter {
public:
    using Binding = bvx::DLLFuncPtrHelper<IDelayImporter>;
    explicit DelayImportHelper(std::shared_ptr<Binding> binding);
    ~DelayImportHelper() override;
    DelayImportHelper(const DelayImportHelper&) = delete;
    DelayImportHelper& operator=(const DelayImportHelper&) = delete;

    bool isValid() const { return m_object.get() != nullptr; }
    /// Empty without a back end.
    std::shared_ptr<IDocument> createDocument(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* path,
                                              bool flag) override;
    /// Null without a back end.
    bvx::IBackgroundTask* postCompute() override;
    void prepare() override;

private:
    bvx::BoundObject<IDelayImporter> m_object;
};

} // namespace bvximp
