#include "ViewRibbon.h"

#include "plugins/guicommon/GuiResources.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

#include <vector>

namespace bvxviewtool {

using namespace bvxguitools;

namespace {

constexpr int kLargeStrip = 150;
constexpr int kSmallStrip = 152;
constexpr int kSelectionLarge = 236;
constexpr int kSelectionSmall = 237;
constexpr int kNone = -1000;  // no image

enum Kind { NORMAL, MENU, SPLIT };

struct Sub
{
    unsigned int id;
    unsigned int label;
    int small;  // offset from the base
};

struct Button
{
    unsigned int id;
    unsigned int label;
    int small;  // offsets from the bases, kNone for none
    int large;
    Kind kind = NORMAL;
    std::vector<Sub> subs = {};
    unsigned int tooltip = 0;
};

wxString text(unsigned int id) { return wxString(guiText(id)); }

// One category being filled, with the bases of the strips appended to its lists.
class Filler
{
public:
    Filler(wxRibbonPage* page, const ViewRibbon::CommandIds& ids) : m_ids(ids)
    {
        m_category = dynamic_cast<bvxui::BrimvexCategory*>(page);
    }

    bvxui::BrimvexCategory* category() const { return m_category; }

    // Appends one large and one small strip; the bases of the later offsets.
    void appendStrips(int largeId, int smallId)
    {
        m_largeBase = m_smallBase = 0;
        if (!m_category)
            return;
        m_largeBase = m_category->AppendImageStrip(true, guiStrip(largeId, 32));
        m_smallBase = m_category->AppendImageStrip(false, guiStrip(smallId, 16));
    }
    int smallBase() const { return m_smallBase; }
    int largeBase() const { return m_largeBase; }

    wxBitmap small(int offset) const
    {
        return m_category && offset != kNone && m_smallBase >= 0 ? m_category->GetSmallImage(m_smallBase + offset)
                                                                  : wxNullBitmap;
    }
    wxBitmap large(int offset) const
    {
        return m_category && offset != kNone && m_largeBase >= 0 ? m_category->GetLargeImage(m_largeBase + offset)
                                                                  : wxNullBitmap;
    }

    // A new panel at index (the last place for -1).
    wxRibbonButtonBar* insertPanel(int index, unsigned int caption, int icon)
    {
        if (!m_category)
            return nullptr;
        if (index < 0)
            index = m_category->GetPanelCount();
        const std::wstring label = guiText(caption);
        return bvxui::PanelButtons(m_category->InsertPanel(index, label.c_str(), small(icon)));
    }

    // Puts a button at position (appended for -1).
    void add(wxRibbonButtonBar* bar, int position, const Button& b)
    {
        if (!bar)
            return;
        const int id = int(m_ids(b.id));
        wxBitmap big = large(b.large);
        wxBitmap little = small(b.small);
        if (!big.IsOk())
            big = little.IsOk() ? little : wxBitmap(32, 32);
        const wxString label = text(b.label);
        const wxString help = b.tooltip ? text(b.tooltip) : label;
        const wxRibbonButtonKind kind = b.kind == MENU    ? wxRIBBON_BUTTON_DROPDOWN
                                        : b.kind == SPLIT ? wxRIBBON_BUTTON_HYBRID
                                                          : wxRIBBON_BUTTON_NORMAL;
        if (position < 0 || size_t(position) > bar->GetButtonCount())
            position = int(bar->GetButtonCount());
        bar->InsertButton(size_t(position), id, label, big, little, wxNullBitmap, wxNullBitmap, kind, help);
        for (const Sub& s : b.subs)
            bvxui::AddSubItem(bar, id, int(m_ids(s.id)), text(s.label), small(s.small));
    }

    void addAll(wxRibbonButtonBar* bar, const std::vector<Button>& buttons)
    {
        for (const Button& b : buttons)
            add(bar, -1, b);
    }

    void realize(wxRibbonButtonBar* bar)
    {
        if (bar)
            bar->Realize();
    }

private:
    const ViewRibbon::CommandIds& m_ids;
    bvxui::BrimvexCategory* m_category = nullptr;
    int m_smallBase = 0;
    int m_largeBase = 0;
};

const std::vector<Button>& cameraButtons()
{
    static const std::vector<Button> buttons{
        {157, 112, 10, 10}, {159, 113, 13, 13}, {216, 141, 22, 22}, {158, 114, 12, 12},
        {160, 115, 11, 11}, {161, 116, 14, 14}, {162, 117, 15, 15}};
    return buttons;
}

} // namespace

void ViewRibbon::build(void* window, const CommandIds& commandId, bool twoD)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(window));
    if (!bar)
        return;
    int first = bar->GetActivePage();
    if (first < 0)
        first = 1;
    m_ribbon = bar;
    const Button home{146, 104, 0, 0};

    // First category: the View panel, animation and navigation panels before the last panel.
    if (size_t(first) < bar->GetPageCount()) {
        Filler f(bar->GetPage(size_t(first)), commandId);
        if (f.category()) {
            f.appendStrips(kLargeStrip, kSmallStrip);
            if (f.category()->GetLabel() == text(104)) {
                m_homeSmallBase = f.smallBase();
                m_homeLargeBase = f.largeBase();
            }
            if (auto* view = bvxui::PanelButtons(f.category()->FindPanel(text(218)))) {
                f.add(view, 0, home);
                if (!twoD) {
                    f.add(view, 1, {174, 125, 9, kNone});
                    f.add(view, 2, {166, 219, 18, kNone, MENU,
                                    {{166, 136, 8}, {169, 109, 4}, {167, 105, 2}, {168, 108, 3},
                                     {172, 110, 7}, {170, 106, 5}, {171, 107, 6}}});
                    f.add(view, 3, {175, 118, 18, kNone, MENU, {{164, 121, 19}, {163, 119, 18}, {165, 120, 17}}});
                }
                f.realize(view);
            }
            if (!twoD) {
                auto* animation = f.insertPanel(f.category()->GetPanelCount() - 1, 102, 1);
                f.add(animation, -1, {151, 122, 1, 1, SPLIT, {{151, 122, 1}, {156, 124, 21}}});
                m_playLarge = 1;
                f.realize(animation);
            }
            auto* navigation = f.insertPanel(std::max(0, f.category()->GetPanelCount() - 1), 103, 10);
            if (twoD)
                f.addAll(navigation, {{157, 112, kNone, 10}, {158, 114, 12, 12}, {160, 115, 11, 11},
                                      {161, 116, 14, 14}, {162, 117, 15, 15}});
            else
                f.addAll(navigation, {{157, 112, kNone, 10}, {159, 113, kNone, 13}, {216, 141, kNone, 22},
                                      {158, 114, 12, kNone}, {160, 115, 11, kNone},
                                      {161, 116, 14, kNone, SPLIT, {{161, 116, 14}, {162, 117, 15}}}});
            f.realize(navigation);
        }
    }
    if (twoD) {
        bar->Realize();
        return;
    }

    // Second category: standard views, render modes, camera and selection panels.
    if (size_t(first + 1) < bar->GetPageCount()) {
        Filler f(bar->GetPage(size_t(first + 1)), commandId);
        if (f.category()) {
            f.appendStrips(kLargeStrip, kSmallStrip);
            if (auto* views = bvxui::PanelButtons(f.category()->FindPanel(text(218)))) {
                f.add(views, 0, home);
                f.addAll(views, {{166, 136, 8, 8}, {167, 105, 2, kNone}, {168, 108, 3, kNone},
                                 {169, 109, 4, kNone}, {170, 106, 5, kNone}, {171, 107, 6, kNone},
                                 {172, 110, 7, kNone}, {174, 125, kNone, 9}});
                f.realize(views);
            }
            auto* modes = f.insertPanel(-1, 118, 18);
            f.addAll(modes, {{163, 119, 18, 18}, {165, 120, 17, 17}, {164, 121, 19, 19}});
            f.realize(modes);
            auto* camera = f.insertPanel(-1, 103, 10);
            f.addAll(camera, cameraButtons());
            f.realize(camera);
            f.appendStrips(kSelectionLarge, kSelectionSmall);
            auto* selection = f.insertPanel(-1, 227, 0);
            f.addAll(selection, {{232, 228, 0, 0, NORMAL, {}, 238}, {233, 229, 1, 1, NORMAL, {}, 239},
                                 {234, 230, 2, 2, NORMAL, {}, 240}, {235, 231, 3, 3, NORMAL, {}, 241}});
            f.realize(selection);
        }
    }

    // Third category: home in a panel of its own, then the camera panel.
    if (size_t(first + 2) < bar->GetPageCount()) {
        Filler f(bar->GetPage(size_t(first + 2)), commandId);
        if (f.category()) {
            f.appendStrips(kLargeStrip, kSmallStrip);
            auto* views = f.insertPanel(-1, 101, 10);
            if (views) {
                // Fixed indexes of the category's own lists.
                const int id = int(commandId(146));
                views->AddButton(id, text(104), f.category()->GetLargeImage(8), f.category()->GetSmallImage(9),
                                 wxNullBitmap, wxNullBitmap, wxRIBBON_BUTTON_NORMAL, text(104));
                f.realize(views);
            }
            auto* camera = f.insertPanel(-1, 103, 10);
            f.addAll(camera, cameraButtons());
            f.realize(camera);
        }
    }
    bar->Realize();
}

void ViewRibbon::showRenderMode(int mode)
{
    auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bvxui::FindCategory(m_ribbon, text(104)));
    if (!category || m_homeSmallBase < 0 || mode < 0 || mode > 2)
        return;
    const int id = bvxui::ElementId(category, 1, 3);
    auto* bar = bvxui::ElementBar(category, 1);
    if (id < 0 || !bar)
        return;
    // Offsets 18, 17, 19 of the tool's own strip: shaded, wireframe, shaded with edges.
    static const int kOffset[] = {18, 17, 19};
    const wxBitmap small = category->GetSmallImage(m_homeSmallBase + kOffset[mode]);
    wxBitmap large = category->GetLargeImage(m_homeLargeBase + kOffset[mode]);
    bar->SetButtonIcon(id, large.IsOk() ? large : small, small);
    bar->Refresh();
}

void ViewRibbon::showPlaying(bool playing)
{
    auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bvxui::FindCategory(m_ribbon, text(104)));
    if (!category || m_playLarge < 0)
        return;
    const int id = bvxui::ElementId(category, 2, 0);
    auto* bar = bvxui::ElementBar(category, 2);
    if (id < 0 || !bar)
        return;
    m_playLarge = playing ? 20 : 1;  // the stop face sits 19 places after the play face
    bar->SetButtonText(id, text(playing ? 123 : 122));
    const wxBitmap large = category->GetLargeImage(m_homeLargeBase + m_playLarge);
    const wxBitmap small = category->GetSmallImage(m_homeSmallBase + m_playLarge);
    if (large.IsOk())
        bar->SetButtonIcon(id, large, small);
    bar->Refresh();
}

} // namespace bvxviewtool
