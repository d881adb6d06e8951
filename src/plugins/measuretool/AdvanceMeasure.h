// The advanced measuring tool as a GUI plug-in: its ribbon panels and cursors, the Measurement
// options page, the commands and their states, and the face report.
#pragma once

#include "MeasureTool.h"

#include "framework/ui/IGUIPlugin.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bvxmeasure {

class SettingsPage;

class AdvanceMeasure : public bvxui::IGUIPlugin
{
public:
    // is2DViewer tells whether the program is the 2D viewer (fewer ribbon items, no check box
    // of labels parallel to the screen).
    explicit AdvanceMeasure(std::function<bool()> is2DViewer = {});
    ~AdvanceMeasure() override;

    std::wstring getName() const override { return L"Advance Measurement"; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                         const std::shared_ptr<bvx::Preferences>& preferences) override;

    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void AddToSettings(bvx::HWND sheet, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

private:
    void buildPreferences();
    void report(const std::shared_ptr<bvx::IApplication>& app, const std::shared_ptr<bvx::IDocument>& document);

    std::shared_ptr<bvxgl::Cursor> m_cursors;
    MeasureTool m_tool;
    std::shared_ptr<bvx::Preferences> m_preferences;
    std::vector<std::wstring> m_preferenceTexts;  // the option texts the preference list points at
    SettingsPage* m_page = nullptr;               // owned by the options sheet
    std::function<bool()> m_is2D;
};

} // namespace bvxmeasure
