// What the geometry comparer implements: comparing two models' documents.
#pragma once
#include "framework/framework_export.h"

#include <memory>

namespace bvxsg {
class IFactory;
}
namespace bvx {
class IDocument;
class IStatusManager;
} // namespace bvx

namespace bvximp {

/// The geometry comparer of the CAD import back end.
class FRAMEWORK_API IDocComparer {
public:
    /// 0 when the comparison succeeded; negative values for failures (set by the comparer).
    enum Status : int { SUCCESS = 0 };

    virtual ~IDocComparer();
    virtual std::shared_ptr<bvx::IDocument> doComparision(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* first,
                                                     const wchar_t* second, bvx::IStatusManager* status,
                                                     Status& result) = 0;
    virtual void clearData() = 0;
};

} // namespace bvximp
