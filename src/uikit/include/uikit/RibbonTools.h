#pragma once
// Helpers for plug-ins that add to the program's ribbon: find a category by name, the button
// row of a panel, a panel's n-th element, and sub-items of dropdown and hybrid buttons (the
// dropdown part pops a menu of them; choosing one sends a menu command with its id).
#include "uikit/uikit_export.h"

#include <wx/bitmap.h>
#include <wx/string.h>

#include <vector>

class wxRibbonBar;
class wxRibbonButtonBar;
class wxRibbonPage;
class wxRibbonPanel;

namespace bvxui {

// The first category (page) of bar whose label equals name; null when none does.
UIKIT_API wxRibbonPage* FindCategory(wxRibbonBar* bar, const wxString& name);
// The index of the first category of bar whose label equals name, letter case ignored; -1
// when none does.
UIKIT_API int FindCategoryIndex(wxRibbonBar* bar, const wxString& name);
// The panel's button row; made when the panel has none yet.
UIKIT_API wxRibbonButtonBar* PanelButtons(wxRibbonPanel* panel);
// The id of element n of panel p of the category; -1 when the panel or element is missing.
UIKIT_API int ElementId(wxRibbonPage* category, int panel, int element);
// The button row holding element n of panel p of the category (null when missing).
UIKIT_API wxRibbonButtonBar* ElementBar(wxRibbonPage* category, int panel);

// Remembers label as the text of button id of bar (the toolkit keeps no readable label), for
// FindElement; the text goes with the bar. A bar without that button keeps nothing.
UIKIT_API void SetElementText(wxRibbonButtonBar* bar, int id, const wxString& label);
struct UIKIT_API ElementRef
{
    wxRibbonButtonBar* bar = nullptr;
    int id = -1;
};
// In the first panel of category whose caption equals panel, the first element whose
// remembered text equals text, both letter case ignored; {null, -1} when there is none.
UIKIT_API ElementRef FindElement(wxRibbonPage* category, const wxString& panel, const wxString& text);

// Adds a sub-item to the dropdown or hybrid button buttonId of bar: its menu then holds the
// item (id, label, small picture) after the earlier ones. A check item (kind wxITEM_CHECK)
// shows the check mark its command's state gives when the menu opens.
UIKIT_API void AddSubItem(wxRibbonButtonBar* bar, int buttonId, int id, const wxString& label,
                          const wxBitmap& small, wxItemKind kind = wxITEM_NORMAL);
// The sub-item ids of a button, in order (for tests and for the command states).
UIKIT_API std::vector<int> SubItemIds(wxRibbonButtonBar* bar, int buttonId);

// Shows the help button at the right end of the bar's tab row; a click on it sends the menu
// command commandId, as a ribbon button of that id does. Called once per bar.
UIKIT_API void SetHelpCommand(wxRibbonBar* bar, int commandId);

} // namespace bvxui
