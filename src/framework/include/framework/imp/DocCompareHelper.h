// The host side of the geometry comparer, for the model comparison.
#pragma once
#include "framework/BoundObject.h"
#include "framework/framework_export.h"
#include "framework/imp/IDocComparer.h"

namespace bvximp {

/// Wrapper of a bound geometry comparer ("createDocComparer"/"destroyDocComparer").
class FRAMEWORK_API DocCompareHelper : public IDocComparer {
public:
    using Binding = bvx::DLLFuncPtrHelper<IDocComparer>;
    explicit DocCompareHelper(std::shared_ptr<Binding> binding);
    ~DocCompareHelper() override;
    DocCompareHelper(const DocCompareHelper&) = delete;
    DocCompareHelper& operator=(const DocCompareHelper&) = delete;

    bool isValid() const { return m_object.get() != nullptr; }
    /// Empty, and `result` not written, without a comparer.
    std::shared_ptr<bvx::IDocument> doComparision(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* first,
                                             const wchar_t* second, bvx::IStatusManager* status,
                                             Status& result) override;
    void clearData() override;

private:
    bvx::BoundObject<IDocComparer> m_object;
};

} // namespace bvximp
