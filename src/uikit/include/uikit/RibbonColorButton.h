#pragma once
// A ribbon button that holds a colour: its drop-down part opens a small palette of the given
// colours (a box per colour, a row of `perRow`, each with its name as tool tip); a pick makes
// that colour the button's own, shows it on the button and sends the button's command, as a
// click on the button's main part does.
#include "uikit/uikit_export.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class wxRibbonButtonBar;

namespace bvxui {

struct UIKIT_API ColorChoice
{
    std::uint32_t color = 0;  // 0x00BBGGRR
    wxString name;
};

// buttonId must be a hybrid or dropdown button of bar. initial: the colour the button starts with.
UIKIT_API void MakeColorButton(wxRibbonButtonBar* bar, int buttonId, const std::vector<ColorChoice>& colors,
                               std::uint32_t initial, int perRow = 4, int box = 32);
// The button's current colour; false for a button MakeColorButton did not make.
UIKIT_API bool ColorButtonColor(wxRibbonButtonBar* bar, int buttonId, std::uint32_t& color);
// The colours of the button's palette in order (for tests); empty for another button.
UIKIT_API std::vector<ColorChoice> ColorButtonChoices(wxRibbonButtonBar* bar, int buttonId);
// Takes colour index of the palette as a pick does (the command is sent); false outside it.
UIKIT_API bool PickColor(wxRibbonButtonBar* bar, int buttonId, int index);

} // namespace bvxui
