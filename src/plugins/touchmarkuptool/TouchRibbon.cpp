// The touch tool's ribbon items: the Touch category with its four panels at the end of the
// ribbon, and a Touch panel with the Touch button in the category that is in front.
#include "TouchMarkupTool.h"
#include "TouchTexts.h"

#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/BrimvexPanel.h"
#include "uikit/RibbonColorButton.h"
#include "uikit/RibbonTools.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

#include <algorithm>
#include <functional>
#include <map>

namespace bvxtouch {

namespace {

const char* const kTool = "touchmarkuptool";

enum class Kind { Normal, Toggle, Dropdown, Hybrid };

struct Button
{
    unsigned int id;
    unsigned int label;
    const wchar_t* english;
    int image;
    Kind kind = Kind::Normal;
};

wxString text(unsigned int id, const wchar_t* english) { return wxString(touchText(id, english)); }

wxRibbonButtonBar* addPanel(bvxui::BrimvexCategory* category, unsigned int caption, const wchar_t* english,
                            const std::function<unsigned int(unsigned int)>& commandId, const std::vector<Button>& buttons)
{
    const std::wstring name = touchText(caption, english);
    wxRibbonButtonBar* bar =
        bvxui::PanelButtons(category->InsertPanel(category->GetPanelCount(), name.c_str(), wxNullBitmap));
    if (!bar)
        return nullptr;
    for (const Button& b : buttons) {
        wxBitmap large = category->GetLargeImage(b.image);
        if (!large.IsOk())
            large = wxBitmap(32, 32);
        const wxBitmap small = category->GetSmallImage(b.image);
        const int id = int(commandId(b.id));
        const wxString label = text(b.label, b.english);
        switch (b.kind) {
        case Kind::Normal: bar->AddButton(id, label, large, small, wxNullBitmap, wxNullBitmap, wxRIBBON_BUTTON_NORMAL); break;
        case Kind::Toggle: bar->AddButton(id, label, large, small, wxNullBitmap, wxNullBitmap, wxRIBBON_BUTTON_TOGGLE); break;
        case Kind::Dropdown: bar->AddButton(id, label, large, small, wxNullBitmap, wxNullBitmap, wxRIBBON_BUTTON_DROPDOWN); break;
        case Kind::Hybrid:
            // The palette opens from its drop-down part.
            bar->AddButton(id, label, large, small, wxNullBitmap, wxNullBitmap, wxRIBBON_BUTTON_HYBRID);
            break;
        }
        bvxui::SetElementText(bar, id, label);
    }
    return bar;
}

} // namespace

void TouchMarkupTool::AddToRibbon(bvx::HWND window, std::shared_ptr<bvxui::IResourceManager> resources)
{
    m_ribbonWindow = window;
    auto* bar = window ? dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(window)) : nullptr;
    if (!bar)
        return;
    // The host hands out a new global id on every request: one per command, kept here.
    std::map<unsigned int, unsigned int> ids;
    const auto commandId = [resources, &ids](unsigned int local) {
        auto found = ids.find(local);
        if (found == ids.end())
            found = ids.emplace(local, resources ? resources->getCommandId(local) : local).first;
        return found->second;
    };
    const int active = bar->GetActivePage();

    auto* touch = new bvxui::BrimvexCategory(bar, text(101, L"Touch"));
    touch->SetSmallImages(bvxguitools::ownStrip(kTool, 260, 16));
    touch->SetLargeImages(bvxguitools::ownStrip(kTool, 261, 32));

    wxRibbonButtonBar* brush = addPanel(touch, 106, L"Free hand markup", commandId,
                                        {{CMD_SAVE_IMAGE, 258, L"Save Image", 1},
                                         {CMD_COLOR, 302, L"Color", 2, Kind::Hybrid},
                                         {CMD_SIZE, 247, L"Size", IMAGE_4PT, Kind::Dropdown},
                                         {CMD_CLEAR, 111, L"Clear", 8},
                                         {CMD_CANCEL_BRUSH, 267, L"Cancel Brush", 9}});
    if (brush) {
        std::vector<bvxui::ColorChoice> colors;
        for (const BrushColor& c : brushColors())
            colors.push_back({c.rgb, wxString(c.name)});
        bvxui::MakeColorButton(brush, int(commandId(CMD_COLOR)), colors, brushColors().front().rgb, 4, 32);
        const int size = int(commandId(CMD_SIZE));
        bvxui::AddSubItem(brush, size, int(commandId(CMD_SIZE_2)), text(248, L"2 pt"), touch->GetSmallImage(IMAGE_2PT));
        bvxui::AddSubItem(brush, size, int(commandId(CMD_SIZE_4)), text(251, L"4 pt"), touch->GetSmallImage(IMAGE_4PT));
        bvxui::AddSubItem(brush, size, int(commandId(CMD_SIZE_6)), text(255, L"6 pt"), touch->GetSmallImage(IMAGE_6PT));
    }
    addPanel(touch, 116, L"Text markup", commandId, {{CMD_NOTE, 262, L"Note", 10, Kind::Toggle}});
    addPanel(touch, 112, L"Operation", commandId, {{CMD_HOME, 298, L"Home", 22}, {CMD_ZOOM_FIT, 299, L"Zoom fit", 23}});
    addPanel(touch, 109, L"Standard views", commandId,
             {{CMD_BACK, 281, L"Back", 11},
              {CMD_LEFT, 282, L"Left", 12},
              {CMD_BOTTOM, 283, L"Bottom", 13},
              {CMD_FRONT, 284, L"Front", 14},
              {CMD_RIGHT, 285, L"Right", 15},
              {CMD_TOP, 286, L"Top", 16},
              {CMD_ISOMETRIC, 287, L"Isometric", 17},
              {CMD_EXIT_TOUCH, 295, L"Exit Touch", 18}});
    for (int i = 0; i < touch->GetPanelCount(); ++i)
        if (auto* row = bvxui::PanelButtons(touch->GetPanel(i)))
            row->Realize();

    // The Touch button in its own panel of the category in front, before its last five panels
    // (first when it has fewer).
    auto* front = active >= 0 && size_t(active) < bar->GetPageCount()
        ? dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(active)))
        : nullptr;
    if (front) {
        const int n = front->GetPanelCount();
        const int large = front->AppendImageStrip(true, bvxguitools::ownStrip(kTool, 206, 32));
        const int small = front->AppendImageStrip(false, bvxguitools::ownStrip(kTool, 105, 16));
        const std::wstring caption = touchText(101, L"Touch");
        wxRibbonPanel* panel = front->InsertPanel(std::max(n - 5, 0), caption.c_str(), front->GetSmallImage(small),
                                                  wxCLASSINFO(bvxui::BrimvexPanel));
        if (wxRibbonButtonBar* row = bvxui::PanelButtons(panel)) {
            wxBitmap big = front->GetLargeImage(large);
            if (!big.IsOk())
                big = wxBitmap(32, 32);
            const int id = int(commandId(CMD_TOUCH));
            row->AddButton(id, wxString(caption), big, wxNullBitmap, wxNullBitmap, wxNullBitmap,
                           wxRIBBON_BUTTON_TOGGLE, text(108, L"Create a markup by touch"));
            bvxui::SetElementText(row, id, wxString(caption));
            row->Realize();
        }
    }
    bar->Realize();
}

} // namespace bvxtouch
