// The start-page plug-in object: About and Help on the ribbon, the start page after start-up,
// the support-mail functor and the update-interval choice in the application schema, the
// product list's update check and the usage upload.
#pragma once

#include "framework/ui/IGUIPlugin.h"

#include <memory>
#include <string>

namespace bvx {
class IApplication;
class IDocument;
class IFrame;
}

namespace bvxhost {

enum : unsigned int { kAboutCommand = 101, kHelpCommand = 57670 };

class PluginHost : public bvxui::IGUIPlugin {
public:
    PluginHost();
    ~PluginHost() override;

    std::wstring getName() const override;
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    // The About dialog for a document, modal over parent.
    static void showAbout(const std::shared_ptr<bvx::IDocument>& document, bvx::HWND parent);
    // The program folder whose plug-ins the About dialog lists: that of this module (two
    // levels above it), unless a test linking these classes chose one.
    static std::wstring programFolder();
    static void setProgramFolder(const std::wstring& folder);

private:
    void startUp(const std::shared_ptr<bvx::IFrame>& frame);
    void showStartPage(const std::shared_ptr<bvx::IFrame>& frame);

    bool m_newDocumentSeen = false;
    mutable std::wstring m_name;
};

} // namespace bvxhost
