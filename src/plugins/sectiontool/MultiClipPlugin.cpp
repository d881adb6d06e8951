/*
 * Connects the sectioning tool to the application: it builds the ribbon panels and the settings
 * page, turns button commands into calls on one shared MultiClipManipulator, and answers document
 * hints. A hint stores the current document first, then install() creates the manipulator for it
 * and puts it into the renderer's table; until that has happened OnCommand does nothing. Plane
 * state lives in the document's SCClipping, which the commands change and OnUpdateCommand reads
 * back for the check marks. Picks end in selectionChanged(), which turns the selection into a
 * plane and lines the triad up with it.
 */
#include "MultiClipPlugin.h"

#include "ClipUpdators.h"
#include "MultiClipManipulator.h"
#include "MultiSectionActivator.h"
#include "SectionPlane.h"
#include "SectionSettings.h"
#include "SectionTriad.h"
#include "SettingsPage.h"
#include "framework/SchemaOf.h"

#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "framework/FileUtils.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "framework/SCApplication.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "renderer/manip/ClipManipulator.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendermodel/Triad.h"
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/RenderDataTools.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>

#include <algorithm>

namespace bvxsection {

namespace {

constexpr const char* kTool = "sectiontool";
constexpr int kCursorPicture = 120;
constexpr int kLargeStrip = 102;
constexpr int kSmallStrip = 103;

// One ribbon button as data. The id is the tool's local command id, translated by the resource
// manager when the panel is built; label and tooltip are string ids resolved through label().
struct Element
{
    unsigned int id;
    unsigned int label;
    int image;  // offset in the tool's strips; -1 a check box (a toggle button)
    unsigned int tooltip;
};

// The compact panel (the active category) and the full one (two categories on).
const std::vector<Element> kCompact{{CMD_SECTION, 121, 0, 105}, {CMD_XY, 122, 1, 106},    {CMD_YZ, 125, 2, 107},
                                    {CMD_ZX, 126, 3, 108},      {CMD_CUSTOM, 118, 4, 109}, {CMD_NORMAL_TO, 130, 6, 129},
                                    {CMD_CAP, 131, -1, 112},    {CMD_FLIP, 132, -1, 110}, {CMD_OUTLINE, 133, -1, 111}};
// The full panel splits the compact panel's CMD_CUSTOM, which picks faces and reference planes
// together, into CMD_FACE and CMD_PLANES. CMD_FACE uses the same picture offset 4 as CMD_CUSTOM.
const std::vector<Element> kFull{{CMD_SECTION, 121, 0, 105},  {CMD_XY, 122, 1, 106},       {CMD_YZ, 125, 2, 107},
                                 {CMD_ZX, 126, 3, 108},       {CMD_FACE, 127, 4, 109},     {CMD_PLANES, 128, 5, 123},
                                 {CMD_NORMAL_TO, 130, 6, 129}, {CMD_CAP, 131, -1, 112},    {CMD_FLIP, 132, -1, 110},
                                 {CMD_OUTLINE, 133, -1, 111}, {CMD_SETTINGS, 134, 7, 113}};

wxString label(unsigned int id) { return wxString(text(id)); }

// A fully transparent square. SetAlpha() without data just allocates the alpha channel, so the
// fill has to give it its contents: one byte per pixel, 1024 zeros for size 32.
wxBitmap blankBitmap(int size)
{
    wxImage blank(size, size);
    blank.SetAlpha();
    std::fill(blank.GetAlpha(), blank.GetAlpha() + size * size, static_cast<unsigned char>(0));
    return wxBitmap(blank);
}

// Builds one "Section" panel in category, in place of a panel of that name; a new one goes at
// index (-1: the end).
void buildPanel(bvxui::BrimvexCategory* category, int index, const std::vector<Element>& elements,
                bvxui::IResourceManager& resources)
{
    // Both strips are added to the category's own image lists, and the returned index is where the
    // tool's pictures start. With a base of 8, the button with offset 6 takes picture 14. A
    // negative base means no pictures, and blank ones are used below.
    const int largeBase = category->AppendImageStrip(true, bvxguitools::ownStrip(kTool, kLargeStrip, 32));
    const int smallBase = category->AppendImageStrip(false, bvxguitools::ownStrip(kTool, kSmallStrip, 16));
    const wxString name = label(IDS_SECTION);
    // Replacing the old panel keeps a repeated AddToRibbon from adding a second one. The new panel
    // takes the old one's place, whatever index the caller gave, and the loop stops there because
    // the panel list has changed under it.
    for (int i = 0; i < category->GetPanelCount(); ++i)
        if (category->GetPanel(i)->GetLabel() == name) {
            category->GetPanel(i)->Destroy();
            index = i;
            break;
        }
    // The compact caller passes the panel count less one: with 4 panels that is 3, just before the
    // last one, and with none it is -1, which becomes the end here.
    if (index < 0 || index > category->GetPanelCount())
        index = category->GetPanelCount();
    const std::wstring caption = name.ToStdWstring();
    wxRibbonButtonBar* bar = bvxui::PanelButtons(
        category->InsertPanel(index, caption.c_str(), smallBase >= 0 ? category->GetSmallImage(smallBase) : wxNullBitmap));
    if (!bar)
        return;
    for (const Element& e : elements) {
        // The button carries the id the resource manager gives out, while OnCommand and
        // OnUpdateCommand work with the local id, so the two must not be mixed.
        const int id = int(resources.getCommandId(e.id));
        const wxString help = label(e.tooltip);
        if (e.image < 0) {
            // A check box: a toggle button with a blank face, shown small beside its label.
            bar->AddButton(id, label(e.label), blankBitmap(32), blankBitmap(16), wxNullBitmap, wxNullBitmap,
                           wxRIBBON_BUTTON_TOGGLE, help);
            // Capping the size class at medium keeps the bar from choosing the large layout, where
            // the blank face would take up the room of a picture.
            bar->SetButtonMaxSizeClass(id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
            continue;
        }
        wxBitmap large = largeBase >= 0 ? category->GetLargeImage(largeBase + e.image) : wxNullBitmap;
        wxBitmap small = smallBase >= 0 ? category->GetSmallImage(smallBase + e.image) : wxNullBitmap;
        // A strip that could not be loaded leaves a null bitmap here; a blank one of the right
        // size keeps the button usable by its label.
        if (!large.IsOk())
            large = blankBitmap(32);
        if (!small.IsOk())
            small = blankBitmap(16);
        // Commands with a checked state show it as toggle buttons.
        const bool toggle = e.id != CMD_NORMAL_TO && e.id != CMD_SETTINGS;
        bar->AddButton(id, label(e.label), large, small, wxNullBitmap, wxNullBitmap,
                       toggle ? wxRIBBON_BUTTON_TOGGLE : wxRIBBON_BUTTON_NORMAL, help);
    }
    // Has to follow the last AddButton, since the bar works out its button layouts here.
    bar->Realize();
}

// The hint lives on the stack, so it is valid just for the duration of update(); a receiver must
// not keep the pointer. Without an updater nothing is sent.
void sendHint(bvx::IApplication& app, const DocumentPtr& document, short code)
{
    const auto updater = app.getUpdater();
    if (!updater)
        return;
    bvxui::Hint hint(code, document);
    updater->update(&hint);
}

// Counts uses of the section, plane and pick commands; cap, flip, outline, look-along and settings
// do not call it. A document without analytics is skipped quietly.
void usageEvent(const DocumentPtr& document)
{
    if (const auto analytics = bvx::schema<bvxsg::SCAnalytics>(document))
        analytics->addEvent(L"section");
}

// Looks no further than the shorter of the two lists, so a type without a matching plane does not
// count. With types 0, 2, 1 and two planes, 0 and 2 are found and 1 is not.
bool hasType(const bvxgl::SCClipping& c, int type)
{
    const size_t n = std::min(c.planeTypes.size(), c.planes.size());
    return std::find(c.planeTypes.begin(), c.planeTypes.begin() + long(n), type) != c.planeTypes.begin() + long(n);
}

} // namespace

// The cursor table exists from the start because AddToRibbon fills it and install() hands it to
// the manipulator; sharing one object lets these happen in either order.
MultiClipPlugin::MultiClipPlugin() : IGUIPlugin(kSectionToolIdentity), m_cursors(std::make_shared<bvxgl::Cursor>()) {}
MultiClipPlugin::~MultiClipPlugin() = default;

// The window handle is really a wxWindow pointer, and a window that is not a ribbon bar is passed
// over. With page 0 active the panels go to pages 0 and 2; with no active page, to 1 and 3. The
// full panel is left out in the 2D viewer or when the bar has too few pages. The cursors are
// loaded even if no panel was built.
void MultiClipPlugin::AddToRibbon(bvx::HWND window, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(window));
    if (bar && resources) {
        const int active = bar->GetActivePage();
        const int k = active >= 0 ? active : 1;
        if (auto* compact = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(k))))
            buildPanel(compact, compact->GetPanelCount() - 1, kCompact, *resources);
        if (!bvx::FileUtils::is2DViewer() && size_t(k + 2) < bar->GetPageCount())
            if (auto* full = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(k + 2))))
                buildPanel(full, -1, kFull, *resources);
        bar->Realize();
    }
    // One cursor for every plane type (3 also while picking).
    wxImage picture;
    if (bvxguitools::readOwnPicture(kTool, kCursorPicture, picture))
        if (const bvxgl::CursorHandle cursor = bvxguitools::cursorOf(picture, 2, 2))
            for (short id = 0; id <= 3; ++id)
                m_cursors->add(id, cursor);
}

// The page edits the renderer's own settings object when a document has one, so changes reach the
// view's settings directly. Otherwise it edits m_ownSettings, which is kept between calls so that
// earlier edits survive.
void MultiClipPlugin::AddToSettings(bvx::HWND sheet, std::shared_ptr<bvxui::IResourceManager>)
{
    auto* book = dynamic_cast<wxBookCtrlBase*>(static_cast<wxWindow*>(sheet));
    if (!book)
        return;
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    std::shared_ptr<bvxgl::Settings> settings = renderer ? renderer->settings : nullptr;
    if (!settings) {
        // Before any document: the page edits the stored values.
        if (!m_ownSettings)
            m_ownSettings = std::make_shared<bvxgl::Settings>();
        settings = m_ownSettings;
    }
    m_settingsPage = new SettingsPage(book, settings);
    // The last argument selects the new page, so the flag decides whether the options open on it.
    // It is cleared afterwards to make the request count once.
    book->AddPage(m_settingsPage, label(IDS_SECTION), m_openSettingsPage);
    m_openSettingsPage = false;
}

void MultiClipPlugin::invalidateCanvases() const
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (renderer && !renderer->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
}

// Works on the application's current document, not on m_document. It returns without any message
// unless the manipulator and the info, clipping, topology and triad schemas are all there, and
// this holds for the settings command too.
void MultiClipPlugin::OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (!app)
        return;
    const DocumentPtr document = app->getDocument();
    if (!document || !m_manipulator)
        return;
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    if (!bvx::schema<bvxsg::SCInfo>(document) || !clipping || !topo || !triads)
        return;
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    // The flag must be set before the options open, so that a page added by AddToSettings
    // meanwhile is selected. There is no return: the status text and the redraws below still run,
    // and the switch falls to its default.
    if (localId == CMD_SETTINGS) {
        m_openSettingsPage = true;
        app->showOptions(GetModuleHandleW());
    }
    // Written before the switch so that a case with a message of its own overrides it. Below the
    // limit the empty text wipes the message of an earlier command.
    app->setStatusText(clipping->planes.size() == size_t(kMaxPlanes) ? text(IDS_THREE_PLANES).c_str() : L"");
    const auto invalidate = [&] {
        if (renderer && !renderer->canvases.empty())
            bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
    };
    invalidate();
    MultiClipManipulator& m = *m_manipulator;
    // Taken before the command changes the planes. It limits the start of a reference-plane or
    // custom pick, while ending a running pick works at any count.
    const bool fewerThanThree = clipping->planes.size() < size_t(kMaxPlanes);
    switch (localId) {
    case CMD_SECTION:
        m.toggleSection();
        if (!clipping->clippingOn)
            app->setStatusText(L"");
        // CMD_CUSTOM raises this flag when it starts a pick; switching the section clears it. The
        // hint goes out afterwards, so its receivers see the new state.
        clipping->fifthFlag = false;
        sendHint(*app, document, bvx::HINT_11);
        usageEvent(document);
        break;
    case CMD_XY:
    case CMD_YZ:
    case CMD_ZX: {
        // The plane type is the distance from CMD_XY: CMD_YZ gives 114 - 113 = 1 and CMD_ZX gives
        // 2. The same number picks the name after IDS_XYPLANE, so both id runs must stay
        // consecutive and in the same order.
        const int type = int(localId - CMD_XY);
        m.addPlane(type, text(IDS_XYPLANE + unsigned(type)).c_str(), nullptr);
        usageEvent(document);
        break;
    }
    case CMD_FACE:
        if (m.isFacePicking()) {
            m.cancelPicking();
        } else {
            // The check for a planar face comes after addPlane, so its message is the one left in
            // the status bar.
            m.addPlane(TYPE_CUSTOM, text(IDS_CUSTOM).c_str(), nullptr);
            if (!bvxglutils::ClipplaneUtils::isPlanerFacePresent(topo))
                app->setStatusText(text(IDS_NO_FACE).c_str());
        }
        usageEvent(document);
        break;
    case CMD_CAP:
        m.toggleCap();
        break;
    case CMD_FLIP:
        m.flip();
        break;
    case CMD_OUTLINE:
        m.toggleOutline();
        break;
    case CMD_PLANES:
        if (m.isReferencePlanePicking()) {
            m.setPickMode(false, false);
        } else if (fewerThanThree) {
            m.setPickMode(true, false);
            // setPickMode returns nothing, so asking for the mode again is how a pick that did not
            // start is noticed and explained to the user.
            if (!m.isReferencePlanePicking())
                app->setStatusText(text(IDS_NO_REF).c_str());
        }
        usageEvent(document);
        break;
    case CMD_CUSTOM:
        // Pressing the button during either kind of pick ends it. With faces in the model but
        // three planes already present, neither later branch applies, and the status text set
        // before the switch remains as the explanation.
        if (m.isReferencePlanePicking() || m.isFacePicking()) {
            clipping->fifthFlag = false;
            m.setPickMode(false, false);
        } else if (topo->faces.size() > 0 && fewerThanThree) {
            clipping->fifthFlag = true;
            m.setPickMode(true, true);
            if (!m.isReferencePlanePicking() && !m.isFacePicking())
                app->setStatusText(text(IDS_NO_REF_NO_FACE).c_str());
        } else if (topo->faces.size() == 0) {
            // A model without faces (a mesh) offers neither kind of pick.
            app->setStatusText(text(IDS_NO_REF_NO_FACE).c_str());
        }
        usageEvent(document);
        sendHint(*app, document, bvx::HINT_11);
        break;
    case CMD_NORMAL_TO:
        m.normalTo();
        break;
    default:
        break;
    }
    // Whatever triad the document holds after the command gets the section's validator, in case
    // the command left a different one there.
    if (triads->triad && m_triadValidator)
        triads->triad->validator = m_triadValidator;
    invalidate();
    if (auto* window = static_cast<wxWindow*>(frame))
        window->Refresh(true);
}

// Without a document or clipping data the buttons stay enabled and their check marks are left as
// they were. Check marks come from the document and the manipulator, not from the last click, so
// changes made elsewhere show too.
void MultiClipPlugin::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (!state)
        return;
    state->enabled = true;
    if (!m_document)
        return;
    const auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    if (!clipping)
        return;
    const bvxgl::SCClipping& c = *clipping;
    const bool on = !c.planes.empty() && c.clippingOn;
    switch (localId) {
    case CMD_SECTION:
        state->checked = on;
        // Asking for this button's state also makes the options open on the section page while a
        // section is in force.
        m_openSettingsPage = on;
        break;
    case CMD_XY:
    case CMD_YZ:
    case CMD_ZX:
        // Planes are kept while clipping is off, so the type alone is not enough to show the
        // button as pressed.
        state->checked = c.clippingOn && hasType(c, int(localId - CMD_XY));
        break;
    case CMD_FACE:
        state->checked = m_manipulator && m_manipulator->isFacePicking();
        break;
    case CMD_CAP:
        state->checked = c.cap;
        break;
    case CMD_FLIP:
        state->checked = c.flipped;
        break;
    case CMD_OUTLINE:
        state->checked = c.profile;
        break;
    case CMD_PLANES:
        state->checked = m_manipulator && m_manipulator->isReferencePlanePicking();
        break;
    case CMD_CUSTOM:
        state->checked = m_manipulator && (m_manipulator->isReferencePlanePicking() || m_manipulator->isFacePicking());
        break;
    case CMD_NORMAL_TO:
        state->enabled = m_manipulator && c.activePlane != -1;
        break;
    default:
        break;
    }
}

// The triad's size follows the radius of the model's sphere; the preset of 1 stands if modelSphere
// leaves the radius alone.
void MultiClipPlugin::sizeTriad()
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    if (!triads)
        return;
    Vec3 centre;
    float radius = 1.0f;
    modelSphere(m_document, centre, radius);
    triads->size = radius;
}

// Runs on several hints and may repeat for one document: the manipulator and validator are created
// once and reused, while init(), the activator and the triad size are done anew each time. The
// stored settings are read first, so they are in place before the manipulator is initialised.
void MultiClipPlugin::install()
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (renderer && renderer->settings)
        readSectionSettings(*renderer->settings);
    if (renderer)
        for (const auto& m : renderer->manipulators)
            if (std::dynamic_pointer_cast<bvxgl::ClipManipulator>(m)) {
                // The loop must be left right after the removal, since its iterator may no longer
                // be valid.
                renderer->manipulators.remove(m);  // the view's one-plane tool makes way
                break;
            }
    if (!m_manipulator) {
        m_manipulator = std::make_shared<MultiClipManipulator>(m_document, m_cursors);
        // Captures nothing and looks the top window up at each call, so it holds no window that
        // could be gone by then, and does nothing when there is none.
        m_manipulator->repaintWindow = [] {
            if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
                top->Refresh(true);
        };
    }
    m_manipulator->init();
    if (const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document))
        pmi->shared = std::make_shared<MultiSectionActivator>(m_document);
    if (!m_triadValidator)
        m_triadValidator = std::make_shared<ClipTriadValidator>(m_document);
    sizeTriad();
    if (renderer)
        renderer->manipulators.insert(m_manipulator);
}

// Runs on the visibility hint and settles a pick under way. A selected face wins; without one, a
// pure face pick goes on with a message, and a pick that includes reference planes either makes a
// plane or is cancelled. Outside a pick just the triad and the canvas are brought up to date.
void MultiClipPlugin::selectionChanged()
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!renderer || renderer->canvases.empty() || !clipping || !rt)
        return;
    setTriadAxis(m_document);
    if (m_manipulator) {
        MultiClipManipulator& m = *m_manipulator;
        if (m.isFacePicking() && rt->selection.faces.size() > 0) {
            // The selection is cleared last, so the picked face is still selected while the plane
            // is made. The triad is reset before its axis is set and it is oriented, as those
            // steps build on the reset state.
            m.addPlane(TYPE_CUSTOM, L"Custom", nullptr);
            resetSectionTriad(m_document);
            setTriadAxis(m_document);
            m.orientTriad();
            m.setPickMode(false, false);
            rt->selection.clear();
        } else if (m.isFacePicking() && !m.isReferencePlanePicking()) {
            // A click that found no planar face (a curved face, the background): picking goes
            // on, and the user is told why nothing was cut.
            if (const auto application = bvx::schema<bvx::SCApplication>(m_document);
                application && application->application)
                application->application->setStatusText(text(IDS_FACE_NOT_PLANAR).c_str());
        } else if (m.isReferencePlanePicking()) {
            // A reference plane needs both a mesh row and a PMI entry in the selection. One
            // without the other, or an empty click, puts the triad's matrices back and ends the
            // pick.
            if (rt->selection.meshRows.size() == 0 || rt->selection.pmis.size() == 0) {
                restoreTriadMatrices(m_document);
                m.cancelPicking();
            } else {
                m.setPickMode(false, false);
                m.addReferencePlane();
                m.ensureTriadRenderers();
                resetSectionTriad(m_document);
                setTriadAxis(m_document);
                m.orientTriad();
                rt->selection.clear();
            }
        }
    }
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    // Without a plane in force the triad is not the section's (the move tool may carry it).
    if (triads && triads->triad && m_triadValidator && planeAvailable(*clipping)) {
        triads->triad->validator = m_triadValidator;
        // The values list is separate from the planes, so the index is checked against its size as
        // well before the triad is moved. updateTriad() follows because it has to see the new
        // position.
        if (activeIndexValid(*clipping) && size_t(clipping->activePlane) < clipping->values.size()) {
            triads->triad->position = clipping->values[size_t(clipping->activePlane)];
            if (m_manipulator)
                m_manipulator->updateTriad();
        }
    }
    bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), true, false);
}

// The document is taken from the hint before anything else because install(), sizeTriad() and
// selectionChanged() work on m_document. A hint without a document therefore clears it, and
// OnUpdateCommand then leaves the check marks alone.
void MultiClipPlugin::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    m_document = hint->getDocument();
    if (!m_document)
        return;
    const short type = hint->getType();
    const auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    switch (type) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_25:
        install();
        break;
    case bvx::HINT_PLUGINS_RESCANNED:
        // After a rescan an existing manipulator is kept, along with any pick or move in progress.
        if (!m_manipulator)
            install();
        break;
    case bvx::HINT_VISIBILITY_CHANGED:
        selectionChanged();
        break;
    case bvx::HINT_BEFORE_OPEN:
        // Clipping goes off and the manipulator is released before another document opens, so the
        // next install() creates one bound to that document. The settings page is merely
        // forgotten, not deleted, because the options book owns it.
        if (clipping)
            clipping->clippingOn = false;
        m_manipulator.reset();
        m_settingsPage = nullptr;
        break;
    case bvx::HINT_HOME_STATE:
        if (clipping) {
            // Read before cleanup() empties the planes. If there were none, the status bar is left
            // alone, as its text may belong to another tool.
            const bool hadPlanes = !clipping->planes.empty();
            clipping->cleanup();
            // The status bar may still describe a plane that is gone now.
            if (hadPlanes)
                if (const auto application = bvx::schema<bvx::SCApplication>(m_document))
                    if (application->application)
                        application->application->setStatusText(L"");
        }
        break;
    case bvx::HINT_DISPLAY_FIT:
        if (const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document))
            pmi->shared = std::make_shared<MultiSectionActivator>(m_document);
        sizeTriad();
        break;
    case bvx::HINT_DISPLAY_STAGE_2:
    case bvx::HINT_ALL_VISIBLE:
    case bvx::HINT_COMPONENT_MOVED:
        // These hints can change what the planes cut, so the planes are rebuilt, but just while
        // the section is on.
        if (clipping && clipping->clippingOn && m_manipulator)
            m_manipulator->rebuildPlanes();
        break;
    case bvx::HINT_ANIMATION_RESET:
        if (triads && triads->triad && m_triadValidator)
            triads->triad->validator = m_triadValidator;
        break;
    default:
        break;
    }
}

} // namespace bvxsection
