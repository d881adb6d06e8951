// Hands update hints to the registered views; the document's fan-out of changes.
#pragma once
#include "framework/framework_export.h"

namespace bvx {

class IHint;
class IView;

/// Broadcasts update hints to the registered views, in registration order, on the
/// calling (UI) thread.
class FRAMEWORK_API IUpdater {
public:
    virtual ~IUpdater();
    virtual void addView(IView* view) = 0;
    virtual void update(IHint* hint) = 0;
};

} // namespace bvx
