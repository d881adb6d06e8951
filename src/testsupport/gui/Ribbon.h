// Pressing the program's ribbon buttons with the pointer, as a user does: a panel that the
// window's width folded up is opened by a click first (its pop-up holds the panel's buttons),
// then the button is pressed and released.
#pragma once

#include "testsupport/WxTest.h"
#include "testsupport/gui/Hand.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

#include <chrono>
#include <functional>
#include <string>

namespace bvxtest {

// Presses element n of the panel captioned panelLabel of category page with the pointer; a
// panel folded up for want of room is opened by a click first. An error text, empty when the
// button was pressed.
inline std::string pressElement(Hand& hand, wxRibbonBar* ribbon, size_t page, const wxString& panelLabel,
                                int element)
{
    ribbon->SetActivePage(page);
    pumpToolkitFor(200);
    auto* category = dynamic_cast<bvxui::BrimvexCategory*>(ribbon->GetPage(int(page)));
    if (!category)
        return "no category page " + std::to_string(page);
    int panel = -1;
    for (int i = 0; i < category->GetPanelCount(); ++i)
        if (category->GetPanel(i)->GetLabel() == panelLabel)
            panel = i;
    if (panel < 0)
        return "no panel " + panelLabel.ToStdString();
    wxRibbonPanel* shown = category->GetPanel(panel);
    if (shown->IsMinimised()) {
        if (!shown->GetExpandedPanel())
            hand.click(shown, wxPoint(shown->GetSize().x / 2, shown->GetSize().y / 2), wxMOUSE_BTN_LEFT, 300);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!shown->GetExpandedPanel() && std::chrono::steady_clock::now() < end)
            pumpToolkitFor(50);
        if (!shown->GetExpandedPanel())
            return "the folded panel " + panelLabel.ToStdString() + " did not open";
        pumpToolkitFor(200);
    }
    // The buttons of a folded panel move into its pop-up while that is open.
    wxRibbonButtonBar* bar = nullptr;
    if (wxRibbonPanel* expanded = shown->GetExpandedPanel()) {
        for (wxWindow* child : expanded->GetChildren())
            if (auto* row = dynamic_cast<wxRibbonButtonBar*>(child))
                bar = row;
    } else {
        bar = bvxui::ElementBar(category, panel);
    }
    const int id = bar && element >= 0 && size_t(element) < bar->GetButtonCount()
                       ? bar->GetItemId(bar->GetItem(size_t(element)))
                       : -1;
    if (!bar || id < 0)
        return "no element " + std::to_string(element) + " in " + panelLabel.ToStdString();
    const wxRect r = bar->GetItemRect(id);
    hand.moveTo(bar, wxPoint(r.x + r.width / 2, r.y + r.height / 3), 150);
    hand.click(wxMOUSE_BTN_LEFT, 400);
    return {};
}

// Presses the element until done() holds, waiting up to 2 s each time: a click a busy machine
// lost is made again, past the double-click time, up to three times. An error text, empty when
// done() held.
inline std::string pressElementUntil(Hand& hand, wxRibbonBar* ribbon, size_t page, const wxString& panelLabel,
                                     int element, const std::function<bool()>& done)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string error = pressElement(hand, ribbon, page, panelLabel, element);
        if (!error.empty())
            return error;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < end)
            pumpToolkitFor(20);
        if (done())
            return {};
        pumpToolkitFor(600);
    }
    return "pressing element " + std::to_string(element) + " of " + panelLabel.ToStdString() + " had no effect";
}

} // namespace bvxtest
