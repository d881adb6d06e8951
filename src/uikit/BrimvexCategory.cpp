#include "uikit/BrimvexCategory.h"

#include "uikit/BrimvexPanel.h"
#include "uikit/BrimvexRibbonBar.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/panel.h>

#include <memory>
#include <vector>

namespace bvxui {

wxIMPLEMENT_DYNAMIC_CLASS(BrimvexCategory, wxRibbonPage);

namespace {

std::vector<wxRibbonPanel*> panelsOf(const wxWindow* page)
{
    std::vector<wxRibbonPanel*> panels;
    for (wxWindow* child : page->GetChildren())
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child))
            panels.push_back(panel);
    return panels;
}

} // namespace

wxBitmap stripBitmap(const IconStrip& strip, int index)
{
    const wxImage icon = strip.icon(index);
    return icon.IsOk() ? wxBitmap(icon) : wxNullBitmap;
}

BrimvexCategory::BrimvexCategory() = default;

BrimvexCategory::BrimvexCategory(wxRibbonBar* bar, const wxString& label, const wxBitmap& icon)
    : wxRibbonPage(bar, wxID_ANY, label, icon)
{
}

wxRibbonPanel* BrimvexCategory::InsertPanel(int index, const wchar_t* caption, const wxBitmap& icon,
                                            wxClassInfo* panelClass)
{
    if (!caption || index < 0)
        return nullptr;

    wxRibbonPanel* panel = nullptr;
    if (panelClass) {
        // Only ribbon panel classes are made at all: another window class is never created.
        if (!panelClass->IsKindOf(wxCLASSINFO(wxRibbonPanel)))
            return nullptr;
        std::unique_ptr<wxRibbonPanel> made(dynamic_cast<wxRibbonPanel*>(panelClass->CreateObject()));
        // Once created with this page as its parent, the panel belongs to the page.
        if (!made || !made->Create(this, wxID_ANY, caption, icon))
            return nullptr;
        panel = made.release();
    } else {
        panel = new BrimvexPanel(this, caption, icon);
    }

    // The new panel is the page's last child; move it before the panel now at index. The page
    // lays its panels out in child order.
    const std::vector<wxRibbonPanel*> panels = panelsOf(this);
    if (index < int(panels.size()) - 1) {
        wxWindowList& children = GetChildren();
        children.DeleteObject(panel);
        children.Insert(children.Find(panels[index]), panel);
    }

    // A ribbon being built is laid out once, when it is whole.
    if (BrimvexRibbonBar::isHeld(this))
        return panel;
    Realize();
    if (auto* bar = dynamic_cast<wxRibbonBar*>(GetParent()))
        bar->Realize();
    return panel;
}

int BrimvexCategory::GetPanelCount() const
{
    return int(panelsOf(this).size());
}

wxRibbonPanel* BrimvexCategory::GetPanel(int index) const
{
    const std::vector<wxRibbonPanel*> panels = panelsOf(this);
    if (index < 0 || index >= int(panels.size()))
        return nullptr;
    return panels[index];
}

wxBitmap BrimvexCategory::GetSmallImage(int index) const
{
    return stripBitmap(m_small, index);
}

wxBitmap BrimvexCategory::GetLargeImage(int index) const
{
    return stripBitmap(m_large, index);
}

int BrimvexCategory::AppendImageStrip(bool large, const IconStrip& images)
{
    IconStrip& list = large ? m_large : m_small;
    const int base = list.count();
    if (images.empty())
        return -1;
    if (list.empty()) {
        list = images;
        return 0;
    }
    return list.append(images) ? base : -1;
}

wxRibbonPanel* BrimvexCategory::FindPanel(const wxString& name) const
{
    for (wxRibbonPanel* panel : panelsOf(this))
        if (panel->GetLabel() == name)
            return panel;
    return nullptr;
}

} // namespace bvxui
