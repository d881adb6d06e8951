// User model views: the current camera stored as a new view, the annotations visible now
// recorded in it, and whether a view was made this way.
#pragma once

#include "rendertools/rendertools_export.h"

#include <memory>
#include <string>

namespace bvxsg {
class SCPmi;
class SCSceneRT;
class SCView;
}
namespace bvxgl {
class SCRenderer;
}

namespace bvxglutils {

class RENDERTOOLS_API ViewHelper
{
public:
    // The new view's key; it becomes the active view. -1 when a table or the camera is missing.
    static int createCurrentView(const int& owner, std::shared_ptr<bvxsg::SCPmi> pmi,
                                 std::shared_ptr<bvxsg::SCView> view, std::shared_ptr<bvxgl::SCRenderer> renderer,
                                 const std::wstring& name);
    // Appends to the view's PMI list every visible PMI (sections excepted) of the visible nodes.
    static void associateVisibleEntities(std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCSceneRT> rt,
                                         int viewKey);
    // True for -1 and for a key that is not a view made by createCurrentView.
    static bool isNewView(const int& key, std::shared_ptr<bvxsg::SCPmi> pmi);

    ViewHelper& operator=(const ViewHelper&) { return *this; }
};

} // namespace bvxglutils
