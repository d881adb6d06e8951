// The touch tool: a Touch category (freehand strokes, text notes, standard views, Save Image)
// and a Touch button on the category in front, touch mode and the current tool kept in the
// document's touch markup, and the manipulator and stroke renderer of the displayed document.
#pragma once

#include "NoteBuilder.h"
#include "TouchImageSaver.h"

#include "framework/ui/IGUIPlugin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IUpdater;
}
namespace bvxgl {
class Cursor;
class IManipulator;
}

namespace bvxtouch {

class MarkupManipulator;
class TouchMarkupPostRenderer;

// Local command ids.
enum Command : unsigned int {
    CMD_TOUCH = 107,
    CMD_CLEAR = 112,
    CMD_SIZE = 243,
    CMD_SIZE_2 = 244,
    CMD_SIZE_4 = 252,
    CMD_SIZE_6 = 256,
    CMD_SAVE_IMAGE = 257,
    CMD_NOTE = 264,
    CMD_CANCEL_BRUSH = 268,
    CMD_BACK = 288,
    CMD_LEFT = 289,
    CMD_BOTTOM = 290,
    CMD_FRONT = 291,
    CMD_RIGHT = 292,
    CMD_TOP = 293,
    CMD_ISOMETRIC = 294,
    CMD_EXIT_TOUCH = 296,
    CMD_COLOR = 297,
    CMD_HOME = 300,
    CMD_ZOOM_FIT = 301
};

// Image indices of the Size button for the three sizes.
enum SizeImage : int { IMAGE_6PT = 19, IMAGE_4PT = 20, IMAGE_2PT = 21 };

struct BrushColor
{
    std::uint32_t rgb;  // 0x00BBGGRR
    const wchar_t* name;
};
// Red, Blue, Green, Black.
const std::vector<BrushColor>& brushColors();

// Whether the plug-in may be made: BRIMVEX_TOUCH "1" or "0" decides when set, else whether the
// display has a touch screen.
bool touchPluginAllowed();

class TouchMarkupTool : public bvxui::IGUIPlugin
{
public:
    TouchMarkupTool();
    ~TouchMarkupTool() override;

    std::wstring getName() const override { return L"Touch"; }
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    // Shows the picture of a size on the Size button of the Touch category when it is in front.
    void updateSizeButton(bvx::HWND ribbon, int image);
    // The Color button's colour (0x00BBGGRR) when the Touch category is in front.
    bool findColorButton(bvx::HWND ribbon, std::uint32_t& color);

    const std::shared_ptr<MarkupManipulator>& manipulator() const { return m_manipulator; }
    const std::shared_ptr<TouchMarkupPostRenderer>& postRenderer() const { return m_postRenderer; }
    // What new manipulators ask notes with and measure them by, and how Save Image asks for its
    // file (the module sets the real ones).
    void setNoteDialog(std::shared_ptr<INoteDialog> dialog) { m_dialog = std::move(dialog); }
    void setMeasurer(std::shared_ptr<ITextMeasurer> measurer) { m_measurer = std::move(measurer); }
    void setFileChooser(ImageFileChooser chooser) { m_chooser = std::move(chooser); }

private:
    std::shared_ptr<bvxgl::Cursor> m_cursor;
    std::shared_ptr<MarkupManipulator> m_manipulator;
    std::shared_ptr<TouchMarkupPostRenderer> m_postRenderer;
    bvx::HWND m_ribbonWindow = nullptr;
    std::shared_ptr<INoteDialog> m_dialog;
    std::shared_ptr<ITextMeasurer> m_measurer;
    ImageFileChooser m_chooser;
};

} // namespace bvxtouch
