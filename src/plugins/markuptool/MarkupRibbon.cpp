// The markup tool's ribbon panels and the pictures it draws itself: the icon strips of its
// buttons and the cursors of the note and leader modes.
#include "MarkupArt.h"
#include "MarkupPlugin.h"

#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <wx/dcmemory.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

namespace bvxmarkup {

namespace {

constexpr int kNone = -1;

struct Button
{
    unsigned int id;
    unsigned int tooltip;
    int small;  // offsets from the strip bases
    int large;
    unsigned int label = 0; // the label's string when it is not the command's own
};

// The annotations and sketches, after the note and view commands of the small panel: the
// active category keeps its Markup panel as narrow as it was, so that the panels beside it are
// not folded up.
const std::vector<Button>& annotationButtons()
{
    static const std::vector<Button> buttons = {
        {CMD_BALLOON, 126, 5, kNone, 125},       {CMD_DATUM_FEATURE, 124, 6, kNone, 123},
        {CMD_DATUM_TARGET, 128, 7, kNone, 127},  {CMD_FCF, 129, 8, kNone, 106},
        {CMD_CIRCLE, 167, 9, kNone, CMD_CIRCLE}, {CMD_RECTANGLE, 168, 10, kNone, CMD_RECTANGLE}};
    return buttons;
}

std::vector<Button> withAnnotations(std::vector<Button> buttons)
{
    buttons.insert(buttons.end(), annotationButtons().begin(), annotationButtons().end());
    return buttons;
}

const wchar_t* fallbackText(unsigned int id)
{
    switch (id) {
    case 101: return L"Note";
    case 103: return L"Text With Leader";
    case 105: return L"Add View";
    case 107: return L"Dimension";
    case 110: return L"Add Section";
    case 112: return L"Add a Section View";
    case 119: return L"Add a Note";
    case 120: return L"Add a Note With Leader";
    case 121: return L"Add a View";
    case 122: return L"Add a Dimension";
    case 106: return L"Gtol";
    case 108: return L"Circle";
    case 109: return L"Rectangle";
    case 123: return L"Datum Feature";
    case 124: return L"Add a Datum Feature";
    case 125: return L"Balloon";
    case 126: return L"Add a Balloon with Text";
    case 127: return L"Datum Target";
    case 128: return L"Add a Datum Target";
    case 129: return L"Add a Geometric Tolerance";
    case 167: return L"Add a Circle";
    case 168: return L"Add a Rectangle";
    case 141: return L"Markup";
    default: return L"";
    }
}

wxString text(unsigned int id) { return wxString(markupText(id, fallbackText(id))); }

void fill(bvxui::BrimvexCategory* category, bool withLarge, int panelIndex, const std::vector<Button>& buttons,
          const std::function<unsigned int(unsigned int)>& commandId)
{
    const int s = category->AppendImageStrip(false, markupStrip(16));
    const int l = withLarge ? category->AppendImageStrip(true, markupStrip(32)) : -1;
    const int index = std::max(0, category->GetPanelCount() + panelIndex);
    const std::wstring caption = text(141).ToStdWstring();
    wxRibbonButtonBar* bar =
        bvxui::PanelButtons(category->InsertPanel(index, caption.c_str(), category->GetSmallImage(s)));
    if (!bar)
        return;
    for (const Button& b : buttons) {
        wxBitmap little = b.small == kNone || s < 0 ? wxNullBitmap : category->GetSmallImage(s + b.small);
        wxBitmap big = b.large == kNone || l < 0 ? wxNullBitmap : category->GetLargeImage(l + b.large);
        // A button with no large picture stays small or medium: the panel takes little room on
        // a crowded category.
        if (!big.IsOk() && !little.IsOk())
            big = wxBitmap(32, 32);
        bar->AddButton(int(commandId(b.id)), text(b.label ? b.label : b.id), big, little, wxNullBitmap,
                       wxNullBitmap, wxRIBBON_BUTTON_TOGGLE, text(b.tooltip));
    }
    bar->Realize();
}

} // namespace

void addMarkupRibbon(void* window, const std::function<unsigned int(unsigned int)>& commandId)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(window));
    if (!bar)
        return;
    int i = bar->GetActivePage();
    if (i < 0)
        i = 1;
    if (auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(i)))
        fill(category, true, -2,
             {{CMD_LEADER, 120, 1, 1},
              {CMD_NOTE, 119, 0, kNone},
              {CMD_DIMENSION, 122, 4, kNone},
              {CMD_ADD_VIEW, 121, 2, kNone},
              {CMD_ADD_SECTION, 112, 3, kNone}},
             commandId);
    if (i + 2 < int(bar->GetPageCount()))
        if (auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(i + 2)))
            fill(category, false, -1,
                 withAnnotations({{CMD_ADD_VIEW, 121, 2, kNone},
                                  {CMD_ADD_SECTION, 112, 3, kNone},
                                  {CMD_LEADER, 120, 1, kNone},
                                  {CMD_NOTE, 119, 0, kNone},
                                  {CMD_DIMENSION, 122, 4, kNone}}),
                 commandId);
    bar->Realize();
}

} // namespace bvxmarkup
