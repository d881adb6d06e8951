#include "TouchMarkupTool.h"

#include "MarkupManipulator.h"
#include "SCTouchMarkup.h"
#include "TouchRenderers.h"
#include "TouchTexts.h"

#include "renderer/manip/CameraManipulator.h"
#include "renderer/manip/GestureManipulator.h"

#include "data/SCInfo.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/ui/CmdUI.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonColorButton.h"
#include "uikit/RibbonTools.h"
#include "uikit/TouchScreen.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/window.h>

#include <cstdlib>
#include <cstring>

namespace bvxtouch {

namespace {

wxRibbonBar* ribbonOf(bvx::HWND window)
{
    return window ? dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(window)) : nullptr;
}

// The view commands' target: the gesture manipulator, else the camera manipulator.
bvxgl::IManipulator* viewTarget(const bvxgl::SCRenderer& renderer)
{
    for (const auto& m : renderer.manipulators)
        if (dynamic_cast<bvxgl::GestureManipulator*>(m.get()))
            return m.get();
    for (const auto& m : renderer.manipulators)
        if (dynamic_cast<bvxgl::CameraManipulator*>(m.get()))
            return m.get();
    return nullptr;
}

void play(bvxgl::IManipulator* target, bvxsg::SCView::ORIENTATION orientation)
{
    if (auto* g = dynamic_cast<bvxgl::GestureManipulator*>(target))
        g->play(orientation, 50);
    else if (auto* c = dynamic_cast<bvxgl::CameraManipulator*>(target))
        c->play(orientation, 50);
}

bool orientationOf(unsigned int id, bvxsg::SCView::ORIENTATION& out)
{
    switch (id) {
    case CMD_BACK: out = bvxsg::SCView::OR_BACK; return true;
    case CMD_LEFT: out = bvxsg::SCView::OR_LEFT; return true;
    case CMD_BOTTOM: out = bvxsg::SCView::OR_BOTTOM; return true;
    case CMD_FRONT: out = bvxsg::SCView::OR_FRONT; return true;
    case CMD_RIGHT: out = bvxsg::SCView::OR_RIGHT; return true;
    case CMD_TOP: out = bvxsg::SCView::OR_TOP; return true;
    case CMD_ISOMETRIC: out = bvxsg::SCView::OR_ISOMETRIC; return true;
    default: return false;
    }
}

// Brings the first category named text (letter case ignored) to the front; false when none is.
bool showCategory(bvx::HWND window, const std::wstring& text)
{
    wxRibbonBar* bar = ribbonOf(window);
    const int index = bvxui::FindCategoryIndex(bar, wxString(text));
    if (index < 0)
        return false;
    bar->ShowPage(size_t(index), true);
    bar->SetActivePage(size_t(index));
    return true;
}

// The document a hint is about: its frame's, else its own.
std::shared_ptr<bvx::IDocument> documentOf(bvx::IHint& hint)
{
    if (const auto frame = hint.getFrame())
        if (auto document = frame->getDocument())
            return document;
    return hint.getDocument();
}

std::shared_ptr<bvx::IUpdater> updaterOf(bvx::IHint& hint, const std::shared_ptr<bvx::IDocument>& document)
{
    if (const auto frame = hint.getFrame())
        if (auto updater = frame->getUpdater())
            return updater;
    const auto app = bvx::schema<bvx::SCApplication>(document);
    return app && app->application ? app->application->getUpdater() : nullptr;
}

} // namespace

const std::vector<BrushColor>& brushColors()
{
    static const std::vector<BrushColor> colors = {
        {0x000000FFu, L"Red"}, {0x00FF0000u, L"Blue"}, {0x0000FF00u, L"Green"}, {0x00000000u, L"Black"}};
    return colors;
}

bool touchPluginAllowed()
{
    if (const char* value = std::getenv("BRIMVEX_TOUCH")) {
        if (std::strcmp(value, "1") == 0)
            return true;
        if (std::strcmp(value, "0") == 0)
            return false;
    }
    return bvxui::HasTouchScreen();
}

TouchMarkupTool::TouchMarkupTool()
    : bvxui::IGUIPlugin(L"{386F1765-C82A-458E-B02D-F2DF6C1B9111}"), m_cursor(std::make_shared<bvxgl::Cursor>())
{
}

TouchMarkupTool::~TouchMarkupTool() = default;

void TouchMarkupTool::updateSizeButton(bvx::HWND ribbon, int image)
{
    wxRibbonBar* bar = ribbonOf(ribbon);
    if (!bar || bar->GetActivePage() < 0)
        return;
    auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(bar->GetActivePage())));
    const bvxui::ElementRef size = bvxui::FindElement(category, wxString(touchText(106, L"Free hand markup")),
                                                      wxString(touchText(105, L"Size")));
    if (!size.bar)
        return;
    size.bar->SetButtonIcon(size.id, category->GetLargeImage(image), category->GetSmallImage(image));
    size.bar->Refresh();
}

bool TouchMarkupTool::findColorButton(bvx::HWND ribbon, std::uint32_t& color)
{
    wxRibbonBar* bar = ribbonOf(ribbon);
    if (!bar || bar->GetActivePage() < 0)
        return false;
    const bvxui::ElementRef button = bvxui::FindElement(bar->GetPage(size_t(bar->GetActivePage())),
                                                        wxString(touchText(106, L"Free hand markup")),
                                                        wxString(touchText(107, L"Color")));
    return button.bar && bvxui::ColorButtonColor(button.bar, button.id, color);
}

void TouchMarkupTool::OnCommand(bvx::HWND frame, unsigned int id, std::shared_ptr<bvx::IApplication> app)
{
    const auto document = app ? app->getDocument() : nullptr;
    const auto markup = bvx::schema<SCTouchMarkup>(document);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!markup || !renderer)
        return;
    bvxgl::IManipulator* target = viewTarget(*renderer);
    if (target)
        target->init();
    bvxsg::SCView::ORIENTATION orientation;
    switch (id) {
    case CMD_TOUCH:
        if (markup->active) {
            markup->active = false;
        } else {
            markup->active = true;
            showCategory(m_ribbonWindow, touchText(101, L"Touch"));
        }
        break;
    case CMD_CLEAR:
        markup->clearStrokes();
        bvxglutils::RenderDataTools::invalidate(renderer, nullptr, false, false);
        if (frame)
            static_cast<wxWindow*>(frame)->Refresh(true);
        break;
    case CMD_SIZE_2:
    case CMD_SIZE_4:
    case CMD_SIZE_6:
        updateSizeButton(m_ribbonWindow, id == CMD_SIZE_2 ? IMAGE_2PT : id == CMD_SIZE_4 ? IMAGE_4PT : IMAGE_6PT);
        markup->lineWidth = id == CMD_SIZE_2 ? 3.0f : id == CMD_SIZE_4 ? 5.0f : 7.0f;
        break;
    case CMD_SAVE_IMAGE: {
        const auto info = bvx::schema<bvxsg::SCInfo>(document);
        if (info && std::wstring(info->file()).empty() == false)
            TouchImageSaver(document, m_chooser ? m_chooser : dialogChooser(frame)).save();
        break;
    }
    case CMD_NOTE:
        // The pending points stay: a note tap does not end a stroke.
        markup->active = true;
        markup->mode = MODE_NOTE;
        break;
    case CMD_CANCEL_BRUSH:
        markup->active = false;
        markup->mode = MODE_NONE;
        break;
    case CMD_EXIT_TOUCH:
        if (showCategory(m_ribbonWindow, touchText(118, L"Home"))) {
            markup->active = false;
            markup->mode = MODE_NONE;
        }
        break;
    case CMD_COLOR: {
        std::uint32_t color = 0;
        if (findColorButton(m_ribbonWindow, color)) {
            markup->color = bvxmath::Tuple<float, 4>(float(color & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                                                     float((color >> 16) & 0xFF) / 255.0f, 1.0f);
            markup->mode = MODE_BRUSH;
        }
        markup->active = true;
        break;
    }
    case CMD_HOME:
        if (auto* g = dynamic_cast<bvxgl::GestureManipulator*>(target))
            g->home();
        else if (auto* c = dynamic_cast<bvxgl::CameraManipulator*>(target))
            c->changeView();
        break;
    case CMD_ZOOM_FIT:
        if (auto* g = dynamic_cast<bvxgl::GestureManipulator*>(target))
            g->zoomfit();
        else if (auto* c = dynamic_cast<bvxgl::CameraManipulator*>(target))
            c->zoomfit();
        break;
    default:
        if (orientationOf(id, orientation))
            play(target, orientation);
        break;
    }
}

void TouchMarkupTool::OnUpdateCommand(bvx::HWND, unsigned int id, bvxui::CmdUI* state)
{
    if (!state || !m_manipulator)
        return;
    if (id == CMD_TOUCH)
        state->checked = m_manipulator->isActive();
    else if (id == CMD_NOTE)
        state->checked = m_manipulator->getMode() == MODE_NOTE;
    else if (id == CMD_COLOR)
        state->checked = m_manipulator->getMode() == MODE_BRUSH;
}

void TouchMarkupTool::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    const auto document = documentOf(*hint);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    switch (hint->getType()) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_DISPLAY_FIT:
    case bvx::HINT_25:
        if (!document)
            return;
        if (!bvx::schema<SCTouchMarkup>(document))
            document->setSchema(SID_TOUCH_MARKUP, std::make_shared<SCTouchMarkup>());
        if (!m_manipulator) {
            m_manipulator = std::make_shared<MarkupManipulator>(document, updaterOf(*hint, document), m_cursor,
                                                                m_dialog, m_measurer);
        }
        if (renderer && !renderer->manipulators.contains(m_manipulator))
            renderer->manipulators.insert(m_manipulator);
        if (!m_postRenderer) {
            m_postRenderer = std::make_shared<TouchMarkupPostRenderer>(document);
            if (renderer)
                renderer->postRenderers.insert(m_postRenderer);
        }
        updateSizeButton(m_ribbonWindow, IMAGE_4PT);
        break;
    case bvx::HINT_BEFORE_OPEN:
        updateSizeButton(m_ribbonWindow, IMAGE_4PT);
        if (m_manipulator) {
            if (renderer)
                renderer->manipulators.remove(m_manipulator);
            m_manipulator.reset();
        }
        if (const auto markup = bvx::schema<SCTouchMarkup>(document))
            markup->reset();
        if (m_postRenderer) {
            if (renderer)
                renderer->postRenderers.remove(m_postRenderer);
            m_postRenderer.reset();
        }
        break;
    default:
        break;
    }
}

} // namespace bvxtouch
