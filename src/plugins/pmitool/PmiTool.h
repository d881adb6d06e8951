// The PMI browser: the "Annotations" pane on the outlook bar, fed from the document's hints;
// every PMI of a displayed document gets the stored all-PMI visibility.
#pragma once

#include "PmiSettings.h"

#include "framework/ui/IGUIPlugin.h"

#include <memory>

namespace bvxpmi {

class AnnotationPane;

class PmiTool : public bvxui::IGUIPlugin {
public:
    PmiTool();
    ~PmiTool() override;

    std::wstring getName() const override { return L"Advanced PMI"; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override
    {
        return nullptr;
    }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                         const std::shared_ptr<bvx::Preferences>&) override {}
    void AddToRibbon(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>) override {}
    void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND, unsigned int, std::shared_ptr<bvx::IApplication>) override {}
    void OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI*) override {}
    void OnUpdate(bvx::IHint* hint) override;

    AnnotationPane* pane() const { return m_pane; }
    const std::shared_ptr<PMISettings>& settings() const { return m_settings; }

private:
    std::shared_ptr<PMISettings> m_settings;
    AnnotationPane* m_pane = nullptr;
};

} // namespace bvxpmi
