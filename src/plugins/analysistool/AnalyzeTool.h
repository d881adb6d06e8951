// The Analyze command: while it is on, a click picks one part and a modeless dialog shows the
// part's dimensions, instances and physical properties. The manipulator lends its own pick
// filter and selector to the view's selection tool and stops drag navigation; switching the
// tool off gives both back.
#pragma once

#include "AnalysisSections.h"
#include "framework/ui/IGUIPlugin.h"
#include "rendermodel/IFilter.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/ISelector.h"
#include "rendermodel/Orders.h"

#include <functional>
#include <memory>
#include <vector>

namespace bvx {
class IDocument;
class IUpdater;
}
namespace bvxgl {
class CameraManipulator;
class SelectManipulator;
}

namespace bvxanalysis {

// The analysis window as the tool drives it.
class IAnalysisDialog
{
public:
    virtual ~IAnalysisDialog();
    // Makes the window; false when that fails.
    virtual bool create() = 0;
    virtual void populate(const std::vector<std::shared_ptr<IAnalyze>>& sections, int key) = 0;
    virtual void show() = 0;
    // Ends the window; while one of its own handlers runs, the end waits for it to return.
    virtual void destroy() = 0;
};

typedef std::function<std::shared_ptr<IAnalysisDialog>(const std::shared_ptr<bvx::IDocument>&,
                                                       const std::shared_ptr<bvx::IUpdater>&)>
    DialogFactory;

// Nearest hit only; its mesh pair keys (pick names of type 4).
class Filter : public bvxgl::IFilter
{
public:
    explicit Filter(std::shared_ptr<bvx::IDocument> document);
    const bvxgl::PICKFLAGS& flags() const override;
    void apply(const std::vector<bvxgl::PickResult>& hits) override;

private:
    std::shared_ptr<bvx::IDocument> document;
    bvxgl::PICKFLAGS m_flags;
};

// The picked entity replaces the selection; a click with Ctrl (in the modifier flags) or in
// wireframe only clears it.
class Selector : public bvxgl::ISelector
{
public:
    explicit Selector(std::shared_ptr<bvx::IDocument> document);
    void apply(unsigned int modifiers, const bvxgl::FilterResult& result) override;

private:
    std::shared_ptr<bvx::IDocument> document;
};

class AnalyzeManipulator : public bvxgl::IManipulator
{
public:
    AnalyzeManipulator(std::shared_ptr<bvx::IDocument> document, DialogFactory factory);
    ~AnalyzeManipulator() override;

    bvxgl::FrameStatus mouseButtonDown(bvxgl::FrameStatus, unsigned int, bvxgl::MouseButton, int, int) override;
    bvxgl::FrameStatus mouseButtonUp(bvxgl::FrameStatus, unsigned int, bvxgl::MouseButton, int, int) override;
    bvxgl::FrameStatus mouseMotion(unsigned int, int, int) override;
    bvxgl::FrameStatus mouseWheel(unsigned int, int) override;
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int) override;
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int) override;
    void init() override {}
    short order() override { return bvxgl::order::kAnalyze; }
    bool setCursor() override { return false; }

    void setUpdater(std::shared_ptr<bvx::IUpdater> updater);
    void activate();
    void restoreTools();
    void closeDialog();
    void showAnalysis();
    void reset();
    // A hint that marks a displayed or changed document (1, 3, 8, 18, 25): the tool goes off.
    // When the borrowed tools are still those of the renderer schema (a rescan, a second
    // display of the same document) they get their filter, selector and operation back.
    void switchOffForHint();

    bool active = false;
    const std::shared_ptr<bvx::IDocument>& document() const { return m_document; }
    const std::shared_ptr<IAnalysisDialog>& dialog() const { return m_dialog; }

private:
    bool stillInstalled(const std::shared_ptr<bvxgl::IManipulator>& tool) const;
    void giveBack();

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    DialogFactory m_factory;
    std::shared_ptr<IAnalysisDialog> m_dialog;
    std::shared_ptr<bvxgl::IFilter> m_savedFilter;
    std::shared_ptr<bvxgl::ISelector> m_savedSelector;
    std::shared_ptr<bvxgl::SelectManipulator> m_selectManipulator;
    std::shared_ptr<bvxgl::CameraManipulator> m_cameraManipulator;
    int m_savedOperation = 0;
};

class AnalyzePlugin : public bvxui::IGUIPlugin
{
public:
    // ribbon: puts the button on the ribbon window (empty in tests without a window).
    typedef std::function<void(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>)> RibbonBuilder;
    AnalyzePlugin(DialogFactory factory, RibbonBuilder ribbon);
    ~AnalyzePlugin() override;

    std::wstring getName() const override { return L"Analyze"; }
    std::shared_ptr<bvx::Preferences>
    loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override;
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    const std::shared_ptr<AnalyzeManipulator>& manipulator() const { return m_manipulator; }

    static constexpr unsigned int kCommand = 104;

private:
    DialogFactory m_factory;
    RibbonBuilder m_ribbon;
    std::shared_ptr<AnalyzeManipulator> m_manipulator;
};

} // namespace bvxanalysis
