// The host side of an export back end in plugins/etc, for exporters that write through one.
#pragma once
#include "framework/BoundObject.h"
#include "framework/exp/IDelayExporter.h"
#include "framework/framework_export.h"

namespace bvxexp {

/// Wrapper of a bound export back end ("create"/"destroy" in plugins/etc).
class FRAMEWORK_API DelayExportHelper : public IDelayExporter {
public:
    using Binding = bvx::DLLFuncPtrHelper<IDelayExporter>;
    explicit DelayExportHelper(std::shared_ptr<Binding> binding);
    ~DelayExportHelper() override;
    DelayExportHelper(const DelayExportHelper&) = delete;
    DelayExportHelper& operator=(const DelayExportHelper&) = delete;

    bool isValid() const { return m_object.get() != nullptr; }
    /// -1 without a back end.
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

private:
    bvx::BoundObject<IDelayExporter> m_object;
};

} // namespace bvxexp
