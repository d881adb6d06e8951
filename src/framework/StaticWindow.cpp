#include "framework/StaticWindow.h"

namespace bvx {

StaticWindow::StaticWindow(int width, int height, std::uint32_t style)
    : m_width(width), m_height(height), m_style(style)
{
}

} // namespace bvx
