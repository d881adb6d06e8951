/*
 * Puts a measuring panel on the ribbon and turns its commands into mode and filter changes on one
 * measurement manipulator. OnUpdate creates that manipulator when a document is shown, inserts it
 * into the document's renderer and drops it before another document opens. While there is none,
 * OnCommand changes no measuring state and OnUpdateCommand shows the toggles as off. The buttons'
 * checks are read back from the manipulator's mode, so they also follow mode changes made
 * elsewhere.
 */
#include "MeasurePlugin.h"

#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/SchemaOf.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "renderer/manip/IMarkupManipulator.h"
#include "renderer/measure/smart/SmartMeasureManipulator.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

namespace bvxqmeasure {

namespace {

// Serves as the panel's caption and as the text AddToRibbon searches for, so a change here keeps
// the duplicate test working.
constexpr unsigned int kCaption = 133;

wxString text(unsigned int id) { return wxString(bvxguitools::guiText(id)); }

// A picture-less face for the check-box toggle.
wxBitmap blank(int size)
{
    wxImage image(size, size);
    // A new wxImage has no alpha channel, and SetAlpha on a pixel needs one. InitAlpha makes the
    // pixels opaque, hence the loop to 0.
    image.InitAlpha();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.SetAlpha(x, y, 0);
    return wxBitmap(image);
}

// The tool's panel at index of the category, with the strips appended to the category's lists.
void addPanel(bvxui::BrimvexCategory* category, int index, const std::shared_ptr<bvxui::IResourceManager>& ids)
{
    // The strips join lists that may already hold pictures, so the result is a base to add offsets
    // to: with a base of 4, small + 1 is picture 5. A negative base counts as no strip.
    const int large = category->AppendImageStrip(true, bvxguitools::guiStrip(187, 32));
    const int small = category->AppendImageStrip(false, bvxguitools::guiStrip(188, 16));
    auto image = [](bool ok, const wxBitmap& bitmap, int size) { return ok && bitmap.IsOk() ? bitmap : blank(size); };
    const std::wstring caption = bvxguitools::guiText(kCaption);
    // AddToRibbon passes the panel count less 2, which is -1 for a category with one panel; the
    // clamp then puts the new panel first.
    wxRibbonPanel* panel = category->InsertPanel(std::max(0, index), caption.c_str(),
                                                 small >= 0 ? category->GetSmallImage(small + 1) : wxNullBitmap);
    auto* bar = bvxui::PanelButtons(panel);
    if (!bar)
        return;
    // The ribbon gets the ids the resource manager gives out, while OnCommand and OnUpdateCommand
    // compare the local ones.
    bar->AddButton(int(ids->getCommandId(CMD_MEASURE)), text(133), image(large >= 0, category->GetLargeImage(large), 32),
                   image(small >= 0, category->GetSmallImage(small), 16), wxNullBitmap, wxNullBitmap,
                   wxRIBBON_BUTTON_TOGGLE, text(133));
    bar->AddButton(int(ids->getCommandId(CMD_POINTS)), text(134), blank(32), blank(16), wxNullBitmap, wxNullBitmap,
                   wxRIBBON_BUTTON_TOGGLE, text(134));
    // The 16-pixel picture serves as both the large and the small face. The button is a normal
    // one, as clearing leaves no state to show.
    const wxBitmap clear = image(small >= 0, category->GetSmallImage(small + 1), 16);
    bar->AddButton(int(ids->getCommandId(CMD_CLEAR_ALL)), text(135), clear, clear, wxNullBitmap, wxNullBitmap,
                   wxRIBBON_BUTTON_NORMAL, text(215));
    bar->Realize();
}

} // namespace

MeasurePlugin::MeasurePlugin() : bvxui::IGUIPlugin(L"{A6C1CA53-58F9-4C18-B869-BD017D06951F}") {}

MeasurePlugin::~MeasurePlugin() = default;

void MeasurePlugin::AddToRibbon(bvx::HWND window, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(window));
    if (!bar || !resources)
        return;
    // Without an active page the second one, index 1, is taken; the range test then covers a
    // ribbon with fewer pages.
    int index = bar->GetActivePage();
    if (index < 0)
        index = 1;
    if (size_t(index) >= bar->GetPageCount())
        return;
    auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(index)));
    // This return also skips the category two pages on, so a panel of that caption here means none
    // is added there either.
    if (!category || category->FindPanel(text(kCaption)))
        return;
    // With three panels the index is 1, which places the tool in front of the last two.
    addPanel(category, category->GetPanelCount() - 2, resources);
    if (size_t(index + 2) < bar->GetPageCount())
        if (auto* second = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(index + 2))))
            addPanel(second, second->GetPanelCount(), resources);
    bar->Realize();
}

void MeasurePlugin::OnCommand(bvx::HWND mainWindow, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (!app)
        return;
    const std::shared_ptr<bvx::IDocument> document = app->getDocument();
    const auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    // Stored before the manipulator is tested, so that even a command that comes too early leaves
    // an updater for OnUpdate to pass on.
    m_updater = app->getUpdater();
    if (!m_measure || !measure)
        return;
    switch (localId) {
    case CMD_MEASURE:
        measure->m_saveMode = bvxgl::SAVE_MEASURE;
        // The manipulator may have been built before any command had supplied an updater, so the
        // current one is handed over here.
        m_measure->setUpdater(m_updater);
        // Any mode other than 0 counts as measuring, so Measure also switches off what the points
        // toggle started.
        if (m_measure->getMode() == 0) {
            startMeasuring(document);
        } else {
            m_measure->setFilter(0);
            m_measure->setMode(0);
        }
        break;
    case CMD_POINTS:
        // Sets the same values whatever the mode was: a second press keeps measuring on, and
        // Measure is the way to end it.
        m_measure->setFilter(1);
        m_measure->setMode(1);
        break;
    case CMD_CLEAR_ALL:
        m_measure->clearAll();
        break;
    default:
        return;
    }
    if (auto* window = static_cast<wxWindow*>(mainWindow))
        window->Refresh(true);
}

// Starts point measuring, after calling init on the first markup manipulator in the renderer. A
// document without a renderer skips that step and still gets the new mode.
void MeasurePlugin::startMeasuring(const std::shared_ptr<bvx::IDocument>& document)
{
    if (const auto renderer = bvx::schema<bvxgl::SCRenderer>(document))
        for (const auto& m : renderer->manipulators)
            if (auto* markup = dynamic_cast<bvxgl::IMarkupManipulator*>(m.get())) {
                markup->init();
                break;
            }
    m_measure->setFilter(1);
    m_measure->setMode(1);
}

void MeasurePlugin::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (!state)
        return;
    // Mode 1 checks both toggles, another non-zero mode checks Measure alone, and a missing
    // manipulator reads as 0.
    const short mode = m_measure ? m_measure->getMode() : 0;
    if (localId == CMD_MEASURE)
        state->checked = mode != 0;
    else if (localId == CMD_POINTS)
        state->checked = mode == 1;
}

void MeasurePlugin::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    // The hint's document (that of its frame when it names one).
    std::shared_ptr<bvx::IDocument> document = hint->getDocument();
    if (const auto frame = hint->getFrame())
        document = frame->getDocument();
    if (!document)
        return;
    // Loaded once and kept over document changes; this has to come before the switch, where the
    // manipulator's constructor takes the cursors.
    if (!m_cursors) {
        m_cursors = std::make_shared<bvxgl::Cursor>();
        m_cursors->add(2, bvxguitools::guiCursor(190));
        m_cursors->add(1, bvxguitools::guiCursor(189));
    }
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    const auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    if (!renderer || !measure)
        return;
    switch (hint->getType()) {
    case bvx::HINT_DISPLAY_STAGE_1:
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_25:
        // Several of these hints can arrive for one document. The first builds the manipulator,
        // later ones find it and add it just if the renderer lacks it.
        if (!m_measure) {
            m_measure = std::make_shared<bvxgl::SmartMeasureManipulator>(document, m_cursors, m_updater);
            measure->m_saveMode = bvxgl::SAVE_MEASURE;
        }
        if (!renderer->manipulators.contains(m_measure))
            renderer->manipulators.insert(m_measure);
        break;
    case bvx::HINT_BEFORE_OPEN:
        if (m_measure)
            renderer->manipulators.remove(m_measure);
        // The manipulator was built with the old document. Letting go of it makes the next display
        // hint build one for the new document; removal comes first because it needs the pointer.
        m_measure.reset();
        break;
    default:
        break;
    }
}

} // namespace bvxqmeasure
