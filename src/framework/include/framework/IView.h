// What receives update hints: views, panes and plug-ins.
#pragma once
#include "framework/framework_export.h"

namespace bvx {

class IHint;

/// Receives update hints.
class FRAMEWORK_API IView {
public:
    virtual ~IView();
    virtual void OnUpdate(IHint* hint);
};

} // namespace bvx
