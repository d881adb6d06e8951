#pragma once
// Where a GUI plug-in puts its ribbon button: into the active category (index 1 when none is
// active) and the category two places after it; into the panel of the given name there
// (compared exactly), or a new panel (before the last panel of the first category, at the end
// of the second); at a position the plug-in's rule chooses (by default the second place of a
// panel holding exactly two buttons, else the end).
#include "uikit/IconStrip.h"
#include "uikit/uikit_export.h"

#include <wx/ribbon/art.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxRibbonBar;
class wxRibbonButtonBar;

namespace bvxui {

class BrimvexCategory;

// The position for a new button in a button row that holds `count` buttons.
typedef std::function<size_t(size_t count)> PositionRule;
UIKIT_API size_t SecondOfTwoElseEnd(size_t count);

struct UIKIT_API RibbonButtonPlacement
{
    int id = -1;                 // program-wide command id
    wxString label;
    wxString help;               // tool-tip text
    IconStrip large;             // one 32-pixel icon (appended to each category's list)
    IconStrip small;             // one 16-pixel icon
    wxString panel;              // the panel's (localised) name
    wxRibbonButtonKind kind = wxRIBBON_BUTTON_NORMAL;
    PositionRule position = SecondOfTwoElseEnd;
};

// The two categories of the rule above, in order; an entry is null where that page is missing
// or is not a BrimvexCategory.
UIKIT_API std::vector<BrimvexCategory*> PlacementCategories(wxRibbonBar* bar);
// The button row of the named panel of category, made (at the end when appendLast, else
// before the last panel) when there is none.
UIKIT_API wxRibbonButtonBar* PlacementPanel(BrimvexCategory* category, const wxString& name, bool appendLast);
// Puts the button into both categories; the rows it went into (none when bar is not a ribbon).
UIKIT_API std::vector<wxRibbonButtonBar*> PlaceRibbonButton(wxRibbonBar* bar, const RibbonButtonPlacement& button);

} // namespace bvxui
