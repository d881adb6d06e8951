// The usage tool: keeps the usage counts across runs. At start-up it reads the usage file into
// the usage table and installs the usage-code functor (a missing file is written at once);
// when the main window goes it adds its counts to those stored then (another instance may have
// stored its own meanwhile), has the file written through the export road and stores the
// usage code as "analyticcode". With "analytic" set to 1 it shows the counts on the outlook
// bar's "Analytics" page.
#pragma once

#include "data/SCAnalytics.h"
#include "framework/ui/IGUIPlugin.h"

#include <memory>
#include <string>

namespace bvx {
class IApplication;
class IDocument;
}

namespace bvxusage {

class AnalyticsPane;

// Texts of the plug-in's table.
enum : unsigned int {
    kTextGeneral = 101, kTextImported = 102, kTextExported = 103, kTextMeasure = 104, kTextTotal = 105,
    kTextTab = 106
};
std::wstring usageText(unsigned int id);
unsigned int groupText(int kind);

extern const wchar_t* const kWorkspaceKey;

class UsageTool : public bvxui::IGUIPlugin {
public:
    UsageTool();
    ~UsageTool() override;
    std::wstring getName() const override { return L"UsageTool"; }
    void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND, unsigned int, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    const std::wstring& usageFile() const { return m_path; }
    AnalyticsPane* pane() const { return m_pane; }

private:
    void startUp();
    void shutDown();
    std::shared_ptr<bvx::IApplication> application() const;

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IApplication> m_application;
    std::wstring m_path;
    bvxsg::SCAnalytics::EventMap m_base; // the counts stored when this run started
    AnalyticsPane* m_pane = nullptr;
};

} // namespace bvxusage
