// The PMI browser: the "Annotations" pane on the outlook bar, fed from the document's hints;
// every PMI of a displayed document gets the stored all-PMI visibility.
#pragma once

#include "PmiSettings.h"

#include "framework/ui/IGUIPlugin.h"

#include <memory>

namespace bvx {
class IDocument;
class IUpdater;
}
namespace bvxsg {
class SCPmi;
class SCSceneRT;
}

namespace bvxpmi {

class AnnotationPane;
class RefPlanePairInvisibility;
class RefPlaneRenderer;
class SettingsPage;

class PmiTool : public bvxui::IGUIPlugin {
public:
    // The icon of the "Annotations" tab in the outlook bar's image list.
    static constexpr int kTabImage = 1;

    PmiTool();
    ~PmiTool() override;

    std::wstring getName() const override { return L"Advanced PMI"; }
    void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void AddToSettings(bvx::HWND sheet, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnUpdate(bvx::IHint* hint) override;

    AnnotationPane* pane() const { return m_pane; }
    const std::shared_ptr<PMISettings>& settings() const { return m_settings; }
    const std::shared_ptr<RefPlaneRenderer>& refPlaneRenderer() const { return m_refPlaneRenderer; }

private:
    // A document was made or shown: reference planes leave the mesh pass for the plug-in's own
    // renderer, and clicks on PMI select what the PMI is about.
    void install(const std::shared_ptr<bvx::IDocument>& document);
    void uninstall(const std::shared_ptr<bvx::IDocument>& document);

    std::shared_ptr<PMISettings> m_settings;
    AnnotationPane* m_pane = nullptr;
    std::shared_ptr<RefPlaneRenderer> m_refPlaneRenderer;
    std::shared_ptr<RefPlanePairInvisibility> m_invisibility;   // and the tables it was made for
    std::weak_ptr<bvxsg::SCSceneRT> m_invisibilityRuntime;
    std::weak_ptr<bvxsg::SCPmi> m_invisibilityPmi;
    std::shared_ptr<bvx::IDocument> m_document;   // the document the settings page works on
    std::shared_ptr<bvx::IUpdater> m_updater;
};

} // namespace bvxpmi
