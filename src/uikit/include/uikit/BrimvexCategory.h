#pragma once
// A ribbon category (page) that can insert a panel at a position, and holds the small and large
// image strips its buttons take their icons from.
#include "uikit/IconStrip.h"
#include "uikit/uikit_export.h"

#include <wx/ribbon/page.h>

class wxRibbonBar;
class wxRibbonPanel;

namespace bvxui {

class UIKIT_API BrimvexCategory : public wxRibbonPage
{
public:
    BrimvexCategory();
    BrimvexCategory(wxRibbonBar* bar, const wxString& label, const wxBitmap& icon = wxNullBitmap);

    // Makes a panel with caption and icon and puts it at index among the category's panels:
    // later panels move one place on, an index past the end puts it last. The panel is of
    // panelClass when given (it must be a wxRibbonPanel), else a BrimvexPanel. The page and
    // its ribbon are laid out again (unless the ribbon is held while it is built). Null, and nothing
    // inserted, for a null caption, a negative index or a class that is not a ribbon panel.
    wxRibbonPanel* InsertPanel(int index, const wchar_t* caption, const wxBitmap& icon,
                               wxClassInfo* panelClass = nullptr);

    // The panels in their order; null for an index outside.
    int GetPanelCount() const;
    wxRibbonPanel* GetPanel(int index) const;

    // Image strips of the category's buttons (16 and 32 pixel icons).
    void SetSmallImages(const IconStrip& images) { m_small = images; }
    void SetLargeImages(const IconStrip& images) { m_large = images; }
    bool AppendSmallImages(const IconStrip& images) { return m_small.append(images); }
    // Appends a strip to the small or large list and answers the list's count before it (the
    // base the strip's icons are indexed from); an empty list takes the strip as it is. -1,
    // and nothing appended, when the strip is empty or its icon size differs from the list's.
    int AppendImageStrip(bool large, const IconStrip& images);
    // The first panel whose caption equals name; null when there is none.
    wxRibbonPanel* FindPanel(const wxString& name) const;
    const IconStrip& GetSmallImages() const { return m_small; }
    const IconStrip& GetLargeImages() const { return m_large; }
    // The icon at index as a bitmap; wxNullBitmap for -1 or any index outside the strip.
    wxBitmap GetSmallImage(int index) const;
    wxBitmap GetLargeImage(int index) const;

private:
    IconStrip m_small;
    IconStrip m_large;

    wxDECLARE_DYNAMIC_CLASS(BrimvexCategory);
};

// The bitmap of one icon of a strip; wxNullBitmap outside the strip.
UIKIT_API wxBitmap stripBitmap(const IconStrip& strip, int index);

} // namespace bvxui
