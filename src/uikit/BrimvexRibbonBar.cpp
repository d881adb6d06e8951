#include "uikit/BrimvexRibbonBar.h"

namespace bvxui {

BrimvexRibbonBar::BrimvexRibbonBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style) :
    wxRibbonBar(parent, id, pos, size, style)
{ }

bool BrimvexRibbonBar::Realize() { return m_holds > 0 || wxRibbonBar::Realize(); }

bool BrimvexRibbonBar::isHeld(const wxWindow* barOrPage)
{
    for (const wxWindow* w = barOrPage; w; w = w->GetParent())
        if (const auto* bar = dynamic_cast<const BrimvexRibbonBar*>(w))
            return bar->m_holds > 0;
    return false;
}

BrimvexRibbonBar::Hold::Hold(wxRibbonBar* bar) : m_bar(dynamic_cast<BrimvexRibbonBar*>(bar))
{
    if (m_bar)
        ++m_bar->m_holds;
}

BrimvexRibbonBar::Hold::~Hold()
{
    if (m_bar)
        --m_bar->m_holds;
}

} // namespace bvxui
