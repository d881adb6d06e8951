// The compare tool: the Compare command asks for a reference and a compare file, has the CAD
// back end's comparer compare them on the loader thread, and shows the result (unchanged,
// removed and added faces) as a new document. The model on screen is replaced only by a result;
// a failure leaves it in place and says why in the status bar.
#pragma once

#include "framework/ui/IGUIPlugin.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IApplication;
class IDocument;
}
namespace bvximp {
class IDocComparer;
}

namespace bvxcompare {

class CompareTool : public bvxui::IGUIPlugin {
public:
    static constexpr unsigned int kCommand = 101;

    // What the user chose in the dialog.
    struct Choice {
        bool ok = false;
        std::wstring reference;
        std::wstring compared;
    };
    // The window side, replaced by tests.
    struct Windows {
        // The files dialog over the type list, with the proposed reference.
        std::function<Choice(const std::vector<std::wstring>& formats, const std::wstring& reference)> dialog;
        // A message box (text, caption).
        std::function<void(const std::wstring&, const std::wstring&)> message;
        // The main window's title.
        std::function<void(const std::wstring&)> title;
        // The canvas set-up of a result document.
        std::function<void(const std::shared_ptr<bvx::IDocument>&)> display;
        // The comparer of the back end; empty when it cannot be bound.
        std::function<std::shared_ptr<bvximp::IDocComparer>(bvx::HINSTANCE parent)> comparer;
        // The tool's ribbon button.
        std::function<void(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>)> ribbon;
    };

    explicit CompareTool(Windows windows);
    ~CompareTool() override;

    std::wstring getName() const override { return L"Compare Plugin"; }
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    bool running() const { return m_running; }
    bool resultShown() const { return m_resultShown; }
    const std::vector<std::wstring>& formats() const { return m_formats; }

    // The comparer's answer, on the UI thread (public for the loader thread's completion).
    struct Answer;
    void finish(const Answer& answer, bvx::IApplication* app);

private:
    void compare(const std::shared_ptr<bvx::IApplication>& app);
    void show(const Answer& answer, bvx::IApplication* app);
    void hint(bvx::IApplication* app, short code);
    // Asks the views whether the current document may be replaced (the program's view puts the
    // save question to a modified one): false when the user cancelled.
    bool mayReplace(bvx::IApplication* app);

    struct Alive;
    Windows m_windows;
    bool m_resultShown = false;
    bool m_running = false;
    bool m_asking = false; // mayReplace's hint is out
    std::vector<std::wstring> m_formats;
    std::shared_ptr<bvximp::IDocComparer> m_comparer;
    std::shared_ptr<Alive> m_alive;
};

// The comparer of the back end module (plugins/etc/cadbridge.so below the program's folder),
// bound while the answer lives; empty when the module or its exports are missing.
std::shared_ptr<bvximp::IDocComparer> bindComparer(const std::wstring& modulePath);
// The result's canvases, optimiser and pick canvas, from the canvas plug-ins of the program's
// folder (vbocanvas first, then bandcanvas); the optimiser is run once over the whole scene.
void displayResult(const std::shared_ptr<bvx::IDocument>& document, const std::wstring& programFolder);

} // namespace bvxcompare
