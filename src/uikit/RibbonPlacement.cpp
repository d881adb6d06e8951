#include "uikit/RibbonPlacement.h"

#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

namespace bvxui {

size_t SecondOfTwoElseEnd(size_t count)
{
    return count == 2 ? 1 : count;
}

std::vector<BrimvexCategory*> PlacementCategories(wxRibbonBar* bar)
{
    std::vector<BrimvexCategory*> out;
    if (!bar)
        return out;
    int first = bar->GetActivePage();
    if (first < 0)
        first = 1;
    for (int index : {first, first + 2}) {
        BrimvexCategory* category = nullptr;
        if (size_t(index) < bar->GetPageCount())
            category = dynamic_cast<BrimvexCategory*>(bar->GetPage(size_t(index)));
        out.push_back(category);
    }
    return out;
}

wxRibbonButtonBar* PlacementPanel(BrimvexCategory* category, const wxString& name, bool appendLast)
{
    if (!category)
        return nullptr;
    wxRibbonPanel* panel = category->FindPanel(name);
    if (!panel) {
        const int count = category->GetPanelCount();
        const int index = appendLast ? count : std::max(0, count - 1);
        panel = category->InsertPanel(index, name.wc_str(), wxNullBitmap);
    }
    return PanelButtons(panel);
}

std::vector<wxRibbonButtonBar*> PlaceRibbonButton(wxRibbonBar* bar, const RibbonButtonPlacement& button)
{
    std::vector<wxRibbonButtonBar*> rows;
    const std::vector<BrimvexCategory*> categories = PlacementCategories(bar);
    for (size_t i = 0; i < categories.size(); ++i) {
        BrimvexCategory* category = categories[i];
        if (!category)
            continue;
        const int largeBase = category->AppendImageStrip(true, button.large);
        const int smallBase = category->AppendImageStrip(false, button.small);
        wxRibbonButtonBar* row = PlacementPanel(category, button.panel, i == 1);
        if (!row)
            continue;
        wxBitmap large = category->GetLargeImage(largeBase);
        const wxBitmap small = category->GetSmallImage(smallBase);
        if (!large.IsOk())
            large = small.IsOk() ? small : wxBitmap(32, 32);
        const size_t count = row->GetButtonCount();
        size_t position = button.position ? button.position(count) : count;
        if (position > count)
            position = count;
        row->InsertButton(position, button.id, button.label, large, small, wxNullBitmap, wxNullBitmap,
                          button.kind, button.help.empty() ? button.label : button.help);
        row->Realize();
        rows.push_back(row);
    }
    if (!rows.empty())
        bar->Realize();
    return rows;
}

} // namespace bvxui
