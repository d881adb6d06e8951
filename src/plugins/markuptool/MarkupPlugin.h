// The markup tool: its ribbon panels, its commands mapped onto markup modes (and Dimension
// onto the measuring tool), and the markup manipulator of the current document.
#pragma once

#include "GdtDialogLogic.h"
#include "ModelViews.h"
#include "NotePrompts.h"

#include "framework/ui/IGUIPlugin.h"

#include <functional>
#include <memory>

namespace bvx {
class IUpdater;
}
namespace bvxgl {
class Cursor;
class IMeasureManipulator;
class SCRenderer;
}

namespace bvxmarkup {

class MarkupManipulator;

// Local command ids (also the string ids of the button labels).
enum Command : unsigned int {
    CMD_NOTE = 101,
    CMD_LEADER = 103,
    CMD_ADD_VIEW = 105,
    CMD_FCF = 106,
    CMD_DIMENSION = 107,
    CMD_CIRCLE = 108,
    CMD_RECTANGLE = 109,
    CMD_ADD_SECTION = 110,
    CMD_DATUM_FEATURE = 116,
    CMD_BALLOON = 117,
    CMD_DATUM_TARGET = 118
};

class MarkupPlugin : public bvxui::IGUIPlugin
{
public:
    MarkupPlugin();
    ~MarkupPlugin() override;

    std::wstring getName() const override;
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    const std::shared_ptr<MarkupManipulator>& manipulator() const { return m_manipulator; }
    // The note dialog and the cursors new manipulators get (the module sets the real ones).
    void setDialog(std::shared_ptr<INoteDialog> dialog) { m_dialog = std::move(dialog); }
    void setGdtDialogs(std::shared_ptr<IGdtDialogs> dialogs) { m_gdtDialogs = std::move(dialogs); }
    void setCursors(std::shared_ptr<bvxgl::Cursor> cursors) { m_cursors = std::move(cursors); }
    // How Add Section's refusal is shown.
    void setMessageBox(MessageBox message) { m_message = std::move(message); }

private:
    bvxgl::IMeasureManipulator* stopMeasureManipulator(const std::shared_ptr<bvxgl::SCRenderer>& renderer);
    void refreshMarkupVisibility(const std::shared_ptr<bvx::IDocument>& document);

    std::shared_ptr<MarkupManipulator> m_manipulator;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::shared_ptr<INoteDialog> m_dialog;
    std::shared_ptr<IGdtDialogs> m_gdtDialogs;
    std::shared_ptr<bvxgl::Cursor> m_cursors;
    MessageBox m_message;
};

// The markups' shown flag after all nodes were shown again: hidden while an attached node is
// hidden (keys outside the visibility bits are skipped); shown again when the active view
// lists the markup's PMI.
void updateMarkupShown(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup);

// The ribbon panels (MarkupRibbon.cpp). commandId maps a local id to the program's.
void addMarkupRibbon(void* window, const std::function<unsigned int(unsigned int)>& commandId);

} // namespace bvxmarkup
