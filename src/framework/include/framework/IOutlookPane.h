// A pane of the outlook bar (model tree, annotations, plug-in pages) as the program drives it.
#pragma once
#include "framework/framework_export.h"

namespace bvx {

class IHint;

/// An outlook-bar pane: receives hints and tab activation.
class FRAMEWORK_API IOutlookPane {
public:
    virtual ~IOutlookPane();
    virtual void OnUpdate(IHint* hint);
    virtual void OnActivateChange(bool active);
};

} // namespace bvx
