// Shows a loaded document in the view on the UI thread.
#pragma once
#include "framework/framework_export.h"

#include <memory>

namespace bvx {
class IFrame;
}

namespace bvximp {

class IDisplayHelper;
class ILoadHelper;

/// Shows a loaded document in the view (on the UI thread).
class FRAMEWORK_API IDisplayer {
public:
    virtual ~IDisplayer();
    /// `status` is the pass's import status (bvximp::ImportStatus); returns the display result
    /// (bvximp::DisplayResult: 2 displayed, 0 interrupted, -2 failed).
    virtual int display(const int& status, ILoadHelper* load, IDisplayHelper* display,
                        std::shared_ptr<bvx::IFrame> frame) = 0;
};

} // namespace bvximp
