// The basic measuring tool: one ribbon panel with a measure button, a point-measuring toggle
// and Clear All, driving the measurement engine with point snapping only. Its texts, pictures
// and cursors come from the GUI plug-ins' resource module. It shares its identity with the
// advanced measuring tool, so the program keeps only one of the two.
#pragma once

#include "framework/ui/IGUIPlugin.h"

#include <memory>

namespace bvx {
class IDocument;
class IUpdater;
} // namespace bvx
namespace bvxgl {
class Cursor;
class SmartMeasureManipulator;
} // namespace bvxgl

namespace bvxqmeasure {

enum CommandId : unsigned int { CMD_MEASURE = 191, CMD_POINTS = 192, CMD_CLEAR_ALL = 193 };

class MeasurePlugin : public bvxui::IGUIPlugin
{
public:
    MeasurePlugin();
    ~MeasurePlugin() override;

    std::wstring getName() const override { return L"Simple Measure"; }
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

private:
    void startMeasuring(const std::shared_ptr<bvx::IDocument>& document);

    std::shared_ptr<bvx::IUpdater> m_updater;
    std::shared_ptr<bvxgl::SmartMeasureManipulator> m_measure;
    std::shared_ptr<bvxgl::Cursor> m_cursors;
};

} // namespace bvxqmeasure
