/*
 * Puts a sectioning panel on the ribbon and passes its commands to one clip manipulator, which
 * holds the plane, cap, flip and profile state. OnUpdate makes the manipulator when a document is
 * shown, puts it in the renderer in place of another clip manipulator, and drops it before the
 * next document opens. Without it, commands do nothing and the buttons show unchecked.
 * OnUpdateCommand reads the state back from the manipulator, so the checks follow its state and
 * not the last button pressed. The cursor is made once and shared by successive manipulators.
 */
#include "SectionPlugin.h"

#include "data/SchemaIds.h"
#include "framework/FileUtils.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/SchemaOf.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "renderer/manip/ClipManipulator.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>

#include <algorithm>

namespace bvxqsection {

namespace {

constexpr int kLargeStrip = 181;
constexpr int kSmallStrip = 183;
// The text AddToRibbon searches for, while the panel it adds is captioned with kPanelLabel. The
// two texts have to agree for a second call to find the first panel.
constexpr unsigned int kPanelName = 220;
constexpr unsigned int kPanelLabel = 126;
constexpr int kCursorPicture = 145;

struct Item
{
    unsigned int id;
    unsigned int label;
    int image;  // offset in the strips; -1 a check box
};

// The order here is the order of the buttons. The image offsets count from where the strips begin
// in the category's lists: with a base of 4, YZ takes picture 6.
const Item kItems[] = {{CMD_SECTION, 126, 0}, {CMD_XY, 127, 1},  {CMD_YZ, 128, 2},     {CMD_ZX, 129, 3},
                       {CMD_CAP, 130, -1},    {CMD_FLIP, 131, -1}, {CMD_PROFILE, 132, -1}};

std::shared_ptr<bvxgl::SCRenderer> rendererOf(const std::shared_ptr<bvx::IDocument>& document)
{
    return bvx::schema<bvxgl::SCRenderer>(document);
}

wxBitmap blank(int size)
{
    wxImage image(size, size);
    // Called without data, SetAlpha allocates the alpha channel but leaves its bytes unset, so the
    // fill with 0 is what makes the picture transparent.
    image.SetAlpha();
    std::fill(image.GetAlpha(), image.GetAlpha() + size * size, static_cast<unsigned char>(0));
    return wxBitmap(image);
}

// One "Section" panel at index of category (the end for -1) with the seven items.
void addSectionButtons(bvxui::BrimvexCategory* category, int index, bvxui::IResourceManager& resources)
{
    // A negative base means the strip could not be added; the buttons then get transparent faces
    // and the panel no picture.
    const int smallBase = category->AppendImageStrip(false, bvxguitools::guiStrip(kSmallStrip, 16));
    const int largeBase = category->AppendImageStrip(true, bvxguitools::guiStrip(kLargeStrip, 32));
    const std::wstring caption = bvxguitools::guiText(kPanelLabel);
    // Catches -1, the request for the end, and also the value AddToRibbon computes for a category
    // without panels, 0 - 1.
    if (index < 0 || index > category->GetPanelCount())
        index = category->GetPanelCount();
    wxRibbonButtonBar* bar = bvxui::PanelButtons(category->InsertPanel(
        index, caption.c_str(), smallBase >= 0 ? category->GetSmallImage(smallBase) : wxNullBitmap));
    if (!bar)
        return;
    for (const Item& item : kItems) {
        const int id = int(resources.getCommandId(item.id));
        const wxString label(bvxguitools::guiText(item.label));
        if (item.image < 0) {
            bar->AddButton(id, label, blank(32), blank(16), wxNullBitmap, wxNullBitmap, wxRIBBON_BUTTON_TOGGLE, label);
            // Caps the check-box items at medium size, so their empty 32-pixel face is not shown
            // as a large button.
            bar->SetButtonMaxSizeClass(id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
            continue;
        }
        wxBitmap small = smallBase >= 0 ? category->GetSmallImage(smallBase + item.image) : wxNullBitmap;
        wxBitmap large = largeBase >= 0 ? category->GetLargeImage(largeBase + item.image) : wxNullBitmap;
        // Tested per picture, since a strip that was added may still lack one at this offset.
        if (!small.IsOk())
            small = blank(16);
        if (!large.IsOk())
            large = blank(32);
        bar->AddButton(id, label, large, small, wxNullBitmap, wxNullBitmap, wxRIBBON_BUTTON_TOGGLE, label);
    }
    // The button bar lays out added buttons when realized, so this follows the last AddButton.
    bar->Realize();
}

} // namespace

SectionPlugin::SectionPlugin() : IGUIPlugin(kIdentity) {}
SectionPlugin::~SectionPlugin() = default;

void SectionPlugin::AddToRibbon(bvx::HWND window, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(window));
    if (!bar || !resources)
        return;
    const int active = bar->GetActivePage();
    // With no active page the second one, index 1, is used, and the further panel then goes to
    // page 3.
    const int k = active >= 0 ? active : 1;
    auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(k)));
    // Leaves before either category is touched, so asking again adds nothing to the second one.
    if (!category || category->FindPanel(wxString(bvxguitools::guiText(kPanelName))))
        return;
    // With three panels the index is 2, in front of the last one.
    addSectionButtons(category, category->GetPanelCount() - 1, *resources);
    // The second panel is left out in the 2D viewer and on a ribbon with no page two further on;
    // there it goes to the end.
    if (!bvx::FileUtils::is2DViewer() && size_t(k + 2) < bar->GetPageCount())
        if (auto* far = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(k + 2))))
            addSectionButtons(far, -1, *resources);
    bar->Realize();
}

void SectionPlugin::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    const std::shared_ptr<bvx::IDocument> document = hint->getDocument();
    const auto renderer = rendererOf(document);
    if (!renderer)
        return;
    // The cursor object is set before the picture is read. If reading fails, the object stays
    // without handles and later hints do not try again.
    if (!m_cursor) {
        // The cursor lies in the tool's own picture folder (its module holds none).
        m_cursor = std::make_shared<bvxgl::Cursor>();
        wxImage picture;
        if (bvxguitools::readOwnPicture("quicksectiontool", kCursorPicture, picture))
            if (const bvxgl::CursorHandle handle = bvxguitools::cursorOf(picture, 2, 2))
                for (short id = 0; id <= 2; ++id)
                    m_cursor->add(id, handle);
    }
    switch (hint->getType()) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_DISPLAY_STAGE_1:
    case bvx::HINT_25:
        // Kept over repeated display hints for the same document; init below runs at each of them,
        // not just after creation.
        if (!m_manipulator)
            m_manipulator = std::make_shared<bvxgl::ClipManipulator>(document, m_cursor);
        m_manipulator->init();
        if (!renderer->manipulators.contains(m_manipulator)) {
            // Another one-plane tool of the same order would keep this one out.
            for (const auto& m : renderer->manipulators)
                if (std::dynamic_pointer_cast<bvxgl::ClipManipulator>(m)) {
                    renderer->manipulators.remove(m);
                    // Removing changes the container being walked, so the loop must end here and
                    // not step on.
                    break;
                }
            renderer->manipulators.insert(m_manipulator);
        }
        break;
    case bvx::HINT_BEFORE_OPEN:
        // Removed while the pointer is still held; the reset then makes the next display hint
        // build a manipulator for the new document.
        if (m_manipulator)
            renderer->manipulators.remove(m_manipulator);
        m_manipulator.reset();
        break;
    case bvx::HINT_COMPONENT_MOVED:
        // Moving a component changes where the plane cuts it, so the profile is brought up to date
        // without waiting for a command.
        if (m_manipulator)
            m_manipulator->updateProfile();
        break;
    default:
        break;
    }
}

void SectionPlugin::OnCommand(bvx::HWND view, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    // A command needs a manipulator, a document and an updater; if one is missing, nothing changes
    // and nothing is redrawn.
    if (!app || !m_manipulator)
        return;
    const std::shared_ptr<bvx::IDocument> document = app->getDocument();
    if (!document || !app->getUpdater())
        return;
    bvxgl::ClipManipulator& m = *m_manipulator;
    m.setApp(app);
    // The commands choose a plane by its type alone, so setClipType gets an empty section.
    const std::shared_ptr<bvxsg::Section> none;
    switch (localId) {
    case CMD_SECTION:
        // Turns off whichever plane is active. With YZ on, one press gives NONE and the next gives
        // XY: the earlier plane is not remembered here.
        m.setClipType(m.getClipType() == bvxgl::SCClipping::NONE ? bvxgl::SCClipping::XY : bvxgl::SCClipping::NONE, none);
        break;
    // The plane commands set their type whatever is active, so going from XY to YZ needs no step
    // through NONE.
    case CMD_XY: m.setClipType(bvxgl::SCClipping::XY, none); break;
    case CMD_YZ: m.setClipType(bvxgl::SCClipping::YZ, none); break;
    case CMD_ZX: m.setClipType(bvxgl::SCClipping::ZX, none); break;
    case CMD_CAP: m.cap(); break;
    case CMD_FLIP: m.flip(); break;
    case CMD_PROFILE: m.showProfile(); break;
    default: break;
    }
    // Runs after the switch so that the redraw shows the new state. An unknown id changes no
    // section state but still gets here. Just the first canvas is invalidated, and a renderer
    // without canvases skips this.
    const auto renderer = rendererOf(document);
    if (renderer && !renderer->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
    if (auto* window = static_cast<wxWindow*>(view))
        window->Refresh(true);
}

void SectionPlugin::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (!state)
        return;
    state->enabled = true;
    // A missing manipulator reads as NONE, and the cases below test the pointer again before they
    // check a button or call through it.
    const auto type = m_manipulator ? m_manipulator->getClipType() : bvxgl::SCClipping::NONE;
    switch (localId) {
    // Section is checked together with the active plane: with YZ on, both CMD_SECTION and CMD_YZ
    // show as checked.
    case CMD_SECTION: state->checked = m_manipulator && type != bvxgl::SCClipping::NONE; break;
    case CMD_XY: state->checked = m_manipulator && type == bvxgl::SCClipping::XY; break;
    case CMD_YZ: state->checked = m_manipulator && type == bvxgl::SCClipping::YZ; break;
    case CMD_ZX: state->checked = m_manipulator && type == bvxgl::SCClipping::ZX; break;
    case CMD_CAP: state->checked = m_manipulator && m_manipulator->isCapped(); break;
    case CMD_FLIP: state->checked = m_manipulator && m_manipulator->isFlipped(); break;
    case CMD_PROFILE: state->checked = m_manipulator && m_manipulator->isProfile(); break;
    default: break;
    }
}

} // namespace bvxqsection
