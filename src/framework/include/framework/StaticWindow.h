// An invisible surface of a given size for off-screen pictures and text outlines.
#pragma once
#include "framework/Handles.h"
#include "framework/framework_export.h"

#include <cstdint>

namespace bvx {

/// A hidden drawing surface of a given size for off-screen work.  There is no window
/// here: the render-context layer makes an off-screen surface of this size when it is
/// handed the window handle, which is this object.
class FRAMEWORK_API StaticWindow {
public:
    StaticWindow(int width = 0, int height = 0, std::uint32_t style = 0x80880020u);
    StaticWindow(const StaticWindow&) = delete;
    StaticWindow& operator=(const StaticWindow&) = delete;

    HWND GetSafeHwnd() const { return const_cast<StaticWindow*>(this); }
    HDC GetSafeHdc() const { return const_cast<StaticWindow*>(this); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint32_t style() const { return m_style; }

private:
    int m_width;
    int m_height;
    std::uint32_t m_style;
};

} // namespace bvx
