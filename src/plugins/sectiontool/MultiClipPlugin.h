// The advanced sectioning tool as a GUI plug-in: two "Section" ribbon panels (a compact one in
// the active category, a full one two categories on), the "Section" settings page, the section
// commands and their states, and the document hints that install and keep the section
// manipulator.
#pragma once

#include "SectionCommon.h"

#include "framework/ui/IGUIPlugin.h"

namespace bvxgl {
class Cursor;
class Settings;
}

namespace bvxsection {

class ClipTriadValidator;
class MultiClipManipulator;
class SettingsPage;

constexpr const wchar_t* kSectionToolIdentity = L"{4D488D39-63E2-4506-946D-C6AEA3F0426B}";

// Local command ids.
enum Command : unsigned int {
    CMD_SECTION = 104,
    CMD_XY = 113,
    CMD_YZ = 114,
    CMD_ZX = 115,
    CMD_FACE = 116,
    CMD_CAP = 117,
    CMD_FLIP = 118,
    CMD_OUTLINE = 119,
    CMD_PLANES = 122,
    CMD_CUSTOM = 125,
    CMD_NORMAL_TO = 128,
    CMD_SETTINGS = 1012,
};

class MultiClipPlugin : public bvxui::IGUIPlugin
{
public:
    MultiClipPlugin();
    ~MultiClipPlugin() override;

    std::wstring getName() const override { return L"Advanced Sectioning"; }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&, const std::shared_ptr<bvx::Preferences>&) override
    {
    }
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void AddToSettings(bvx::HWND sheet, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    const std::shared_ptr<MultiClipManipulator>& manipulator() const { return m_manipulator; }
    const std::shared_ptr<bvxgl::Cursor>& cursors() const { return m_cursors; }
    const std::shared_ptr<ClipTriadValidator>& triadValidator() const { return m_triadValidator; }
    SettingsPage* settingsPage() const { return m_settingsPage; }
    bool openSettingsPage() const { return m_openSettingsPage; }

private:
    void install();
    void selectionChanged();
    void sizeTriad();
    void invalidateCanvases() const;

    std::shared_ptr<MultiClipManipulator> m_manipulator;
    std::shared_ptr<bvxgl::Cursor> m_cursors;
    DocumentPtr m_document;
    SettingsPage* m_settingsPage = nullptr;  // owned by the options book
    bool m_openSettingsPage = false;
    std::shared_ptr<ClipTriadValidator> m_triadValidator;
    // The settings the page edits before any document gave its own.
    std::shared_ptr<bvxgl::Settings> m_ownSettings;
};

} // namespace bvxsection
