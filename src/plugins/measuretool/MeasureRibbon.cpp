/*
 * Adds the measuring buttons to the ribbon pages of the running program. build picks the pages,
 * the two panel functions choose buttons and position, and PanelFiller loads the images and
 * creates the panel. Commands are named by local ids throughout and pass through the caller's id
 * mapping only when a button or menu item is created, so the button tables stay independent of the
 * program's real ids.
 */
#include "MeasureRibbon.h"

#include "MeasureTexts.h"
#include "MeasureTool.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

#include <utility>
#include <vector>

namespace bvxmeasure {

namespace {

constexpr int kLargeStrip = 105;
constexpr int kSmallStrip = 106;
constexpr int kNone = -1000;  // no image
constexpr unsigned int kCaption = 131;

// Offsets of the strips: 0 measure, 1 clear all, 2 tape, 3 filters, 4 area, 5 settings, 6 report.
struct Button
{
    // Both id and the filter ids are local; label and tooltip are text ids, and small and large
    // are offsets into the image strips or kNone.
    unsigned int id;
    unsigned int label;
    int small;
    int large;
    unsigned int tooltip;
    bool filters = false;  // the drop-down of the snapping filters
};

// Buttons whose command state shows checked.
bool isToggle(unsigned int id) { return id == CMD_MEASURE || id == CMD_TAPE || id == CMD_AREA; }

wxString text(unsigned int id) { return wxString(measureText(id)); }

class PanelFiller
{
public:
    PanelFiller(bvxui::BrimvexCategory* category, const MeasureRibbon::CommandIds& ids)
        : m_category(category), m_ids(ids)
    {
        // Each strip returns the index of its first image in the category, to which the button
        // offsets are added. A negative index makes small and large return null bitmaps, so the
        // panel is still built without images.
        m_large = m_category->AppendImageStrip(true, bvxguitools::ownStrip("measuretool", kLargeStrip, 32));
        m_small = m_category->AppendImageStrip(false, bvxguitools::ownStrip("measuretool", kSmallStrip, 16));
    }

    wxBitmap small(int offset) const
    {
        return offset == kNone || m_small < 0 ? wxNullBitmap : m_category->GetSmallImage(m_small + offset);
    }
    wxBitmap large(int offset) const
    {
        return offset == kNone || m_large < 0 ? wxNullBitmap : m_category->GetLargeImage(m_large + offset);
    }

    void fill(int index, const std::vector<Button>& buttons)
    {
        const std::wstring caption = measureText(kCaption);
        // Callers compute the index by subtracting from a panel count or position, which can go
        // below zero on a page with few panels; it is then clamped to the front.
        auto* bar = bvxui::PanelButtons(m_category->InsertPanel(std::max(0, index), caption.c_str(), small(0)));
        if (!bar)
            return;
        for (const Button& b : buttons) {
            const int id = int(m_ids(b.id));
            wxBitmap big = large(b.large);
            // A button without a large image borrows its small one, and a 32 x 32 placeholder
            // steps in when both are absent, so the large bitmap passed on is never null.
            const wxBitmap little = small(b.small);
            if (!big.IsOk())
                big = little.IsOk() ? little : wxBitmap(32, 32);
            bar->AddButton(id, text(b.label), big, little, wxNullBitmap, wxNullBitmap,
                           b.filters        ? wxRIBBON_BUTTON_DROPDOWN
                           : isToggle(b.id) ? wxRIBBON_BUTTON_TOGGLE
                                            : wxRIBBON_BUTTON_NORMAL,
                           text(b.tooltip));
            // The entries attach to the button through its id, so the button has to be added
            // first. They are check items because the snapping filters can be switched separately.
            if (b.filters)
                for (const auto& [filter, label] : {std::pair<unsigned int, unsigned int>{CMD_POINT, 139},
                                                    {CMD_EDGE, 140}, {CMD_PLANE, 141}})
                    bvxui::AddSubItem(bar, id, int(m_ids(filter)), text(label), wxNullBitmap, wxITEM_CHECK);
        }
        bar->Realize();
    }

private:
    bvxui::BrimvexCategory* m_category;
    // A reference, so the mapping must outlive the filler; here the filler lives only within one
    // panel function's call.
    const MeasureRibbon::CommandIds& m_ids;
    int m_large = -1;
    int m_small = -1;
};

void addMeasurePanel(bvxui::BrimvexCategory* category, const MeasureRibbon::CommandIds& ids, bool twoD)
{
    PanelFiller f(category, ids);
    std::vector<Button> buttons{{CMD_MEASURE, 116, 0, 0, 116}, {CMD_TAPE, 132, kNone, 2, 125}};
    if (!twoD)
        buttons.push_back({CMD_AREA, 133, kNone, 4, 126});
    // In the 2D viewer this button has a large image of its own; otherwise the small one is used
    // for both sizes.
    buttons.push_back({CMD_CLEAR_ALL, 137, 1, twoD ? 1 : kNone, 120});
    if (!twoD)
        buttons.push_back({CMD_FILTERS, 142, 3, kNone, 135, true});
    // The count is taken before the insertion. On a page with six panels the new one goes to
    // position 3, with three panels after it, or to position 5 in the 2D viewer, with one after
    // it.
    f.fill(category->GetPanelCount() - (twoD ? 1 : 3), buttons);
}

// Takes the place of a panel of the same caption (two positions before it), else goes before
// the category's last two panels.
void replaceMeasurePanel(bvxui::BrimvexCategory* category, const MeasureRibbon::CommandIds& ids)
{
    PanelFiller f(category, ids);
    int index = category->GetPanelCount() - 2;
    const wxString caption = text(kCaption);
    for (int i = 0; i < category->GetPanelCount(); ++i)
        if (category->GetPanel(i)->GetLabel() == caption) {
            // Destroying a panel changes the category's panels, so the loop ends right after it. A
            // match at position 4 puts the new panel at 2; a match at 1 gives -1, which fill
            // raises to 0.
            category->GetPanel(i)->Destroy();
            index = i - 2;
            break;
        }
    f.fill(index, {{CMD_MEASURE, 116, 0, 0, 116},
                   {CMD_TAPE, 132, kNone, 2, 125},
                   {CMD_AREA, 133, kNone, 4, 126},
                   {CMD_CLEAR_ALL, 137, 1, kNone, 120},
                   {CMD_SETTINGS, 138, 5, kNone, 128},
                   {CMD_REPORT, 134, 6, kNone, 134},
                   {CMD_FILTERS, 142, 3, kNone, 135, true}});
}

} // namespace

void MeasureRibbon::build(void* window, const CommandIds& commandId, bool twoD)
{
    // The pointer must have been a wxWindow pointer when it became void, since the static cast
    // cannot check that. A null pointer or a window that is not a ribbon bar leaves everything
    // unchanged.
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(window));
    if (!bar)
        return;
    // Without an active page the second page is used. The fuller panel goes two pages further on,
    // so with page 1 active, pages 1 and 3 are changed. A page that does not exist or is of
    // another type is passed over.
    int index = bar->GetActivePage();
    if (index < 0)
        index = 1;
    if (size_t(index) < bar->GetPageCount())
        if (auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(index))))
            addMeasurePanel(category, commandId, twoD);
    if (!twoD && size_t(index + 2) < bar->GetPageCount())
        if (auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(index + 2))))
            replaceMeasurePanel(category, commandId);
    // Lays out the whole bar once, after both pages have their panels.
    bar->Realize();
}

} // namespace bvxmeasure
