#include "uikit/RibbonColorButton.h"

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/popupwin.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>

#include <algorithm>
#include <map>
#include <utility>

namespace bvxui {

namespace {

struct ColorButton
{
    std::vector<ColorChoice> colors;
    std::uint32_t current = 0;
    int perRow = 4;
    int box = 32;
};

std::map<std::pair<wxRibbonButtonBar*, int>, ColorButton> g_buttons;  // UI thread only

wxColour colourOf(std::uint32_t c)
{
    return wxColour(static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                    static_cast<unsigned char>((c >> 16) & 0xFF));
}

wxBitmap swatch(std::uint32_t color, int size)
{
    wxBitmap bitmap(size, size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(wxBrush(colourOf(color)));
    dc.DrawRectangle(2, 2, size - 4, size - 4);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void take(wxRibbonButtonBar* bar, int buttonId, std::uint32_t color)
{
    auto found = g_buttons.find({bar, buttonId});
    if (found == g_buttons.end())
        return;
    found->second.current = color;
    wxRibbonButtonBarEvent command(wxEVT_RIBBONBUTTONBAR_CLICKED, buttonId, bar);
    command.SetEventObject(bar);
    bar->ProcessWindowEvent(command);
}

class Palette : public wxPopupTransientWindow
{
public:
    Palette(wxRibbonButtonBar* bar, int buttonId, const ColorButton& button)
        : wxPopupTransientWindow(bar, wxBORDER_SIMPLE)
    {
        auto* grid = new wxGridSizer(std::max(1, button.perRow), 2, 2);
        for (const ColorChoice& choice : button.colors) {
            auto* cell = new wxBitmapButton(this, wxID_ANY, swatch(choice.color, button.box - 6));
            cell->SetToolTip(choice.name);
            const std::uint32_t color = choice.color;
            cell->Bind(wxEVT_BUTTON, [this, bar, buttonId, color](wxCommandEvent&) {
                Dismiss();
                // After the pop-up is gone: the command may rebuild the ribbon.
                bar->CallAfter([bar, buttonId, color] { take(bar, buttonId, color); });
            });
            grid->Add(cell, 0, wxALL, 1);
        }
        SetSizerAndFit(grid);
    }
};

void dropDown(wxRibbonButtonBarEvent& event)
{
    wxRibbonButtonBar* bar = event.GetBar();
    auto found = g_buttons.find({bar, event.GetId()});
    if (found == g_buttons.end()) {
        event.Skip();
        return;
    }
    auto* palette = new Palette(bar, event.GetId(), found->second);
    const wxRect r = bar->GetItemRect(event.GetId());
    palette->Position(bar->ClientToScreen(r.GetBottomLeft()), wxSize(0, 0));
    palette->Popup();
}

} // namespace

void MakeColorButton(wxRibbonButtonBar* bar, int buttonId, const std::vector<ColorChoice>& colors,
                     std::uint32_t initial, int perRow, int box)
{
    if (!bar)
        return;
    const bool first = std::none_of(g_buttons.begin(), g_buttons.end(),
                                    [bar](const auto& entry) { return entry.first.first == bar; });
    ColorButton& button = g_buttons[{bar, buttonId}];
    button.colors = colors;
    button.current = initial;
    button.perRow = perRow;
    button.box = box;
    if (!first)
        return;
    bar->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &dropDown);
    bar->Bind(wxEVT_DESTROY, [bar](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == bar)
            for (auto it = g_buttons.begin(); it != g_buttons.end();)
                it = it->first.first == bar ? g_buttons.erase(it) : std::next(it);
        e.Skip();
    });
}

bool ColorButtonColor(wxRibbonButtonBar* bar, int buttonId, std::uint32_t& color)
{
    auto found = g_buttons.find({bar, buttonId});
    if (found == g_buttons.end())
        return false;
    color = found->second.current;
    return true;
}

std::vector<ColorChoice> ColorButtonChoices(wxRibbonButtonBar* bar, int buttonId)
{
    auto found = g_buttons.find({bar, buttonId});
    return found == g_buttons.end() ? std::vector<ColorChoice>() : found->second.colors;
}

bool PickColor(wxRibbonButtonBar* bar, int buttonId, int index)
{
    auto found = g_buttons.find({bar, buttonId});
    if (found == g_buttons.end() || index < 0 || index >= int(found->second.colors.size()))
        return false;
    take(bar, buttonId, found->second.colors[size_t(index)].color);
    return true;
}

} // namespace bvxui
