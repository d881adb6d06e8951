#pragma once
// A window of the toolkit that is also a bvx::IView (the 3D view, the outlook bar): plug-ins
// reach it by a run-time cast of the window behind a window handle.
#include "framework/IView.h"
#include "framework/framework_export.h"

namespace bvxui {

template <class Window>
class FRAMEWORK_API IWView : public Window, public bvx::IView {
public:
    using Window::Window;
    ~IWView() override = default;
};

} // namespace bvxui
