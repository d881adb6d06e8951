// The Explode command: moves the parts of the displayed assembly apart along the directions in
// which they touch and fits the view to the exploded model; a reset or the home view puts the
// parts back from the document's explode table.
#pragma once

#include "ExplosionGraph.h"

#include "framework/ui/IGUIPlugin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bvx {
class IDocument;
class IHint;
}

namespace bvxex {

class ExplodeTool : public bvxui::IGUIPlugin
{
public:
    // What the tool needs of the window system; every member may be empty (tests).
    struct Hooks
    {
        std::function<void(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>)> ribbon;
        std::function<std::shared_ptr<void>()> waitCursor;   // shown while the holder lives
        std::function<void()> repaint;                       // the main window
        std::function<std::uint64_t()> clock;                // milliseconds, steady
    };

    ExplodeTool();
    explicit ExplodeTool(Hooks hooks);
    ~ExplodeTool() override;

    std::wstring getName() const override;
    std::shared_ptr<bvx::Preferences>
    loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override;
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    // The driver.
    void explode(const std::shared_ptr<bvx::IDocument>& document);
    // fitCamera false: the parts only (the home view has placed the camera and animates it).
    void restore(const std::shared_ptr<bvx::IDocument>& document, bool fitCamera = true);
    // Sets the home view's camera animation anew onto the model as it is now (the parts put
    // back); nothing while a slide show plays.
    void reaimHomeView(const std::shared_ptr<bvx::IDocument>& document);
    // Appends "<file> exploded in <elapsed>" to the timing log of the user's data folder.
    void logExplodeTime(std::uint64_t startTick, const wchar_t* fileName);
    // The elapsed-time text of the log line.
    static std::string elapsedText(std::uint64_t ms);

    static constexpr unsigned int kCommand = 102;
    // Steps of the home view's animation.
    static constexpr int kHomeSteps = 50;

    std::shared_ptr<bvx::IDocument> document;
    std::shared_ptr<ExplosionGraph> graph;
    bool exploded = false;

private:
    std::uint64_t now() const;

    Hooks m_hooks;
    mutable std::wstring m_name;
};

} // namespace bvxex
