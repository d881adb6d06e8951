// The advanced measuring tool without its widgets: sets the measurement engine up in a shown
// document, maps the ribbon commands onto the engine's mode and filter, reports their states,
// and keeps the stored measurements' visibility in step with the nodes'.
#pragma once

#include <memory>

namespace bvx {
class IDocument;
class IUpdater;
} // namespace bvx
namespace bvxsg {
class SCInfo;
}
namespace bvxui {
class CmdUI;
}
namespace bvxgl {
class Cursor;
class MeasureSelectManipulator;
class SmartMeasureManipulator;
} // namespace bvxgl

namespace bvxmeasure {

// Local command ids.
enum CommandId : unsigned int {
    CMD_CLEAR_ALL = 101,
    CMD_BOUNDING_BOX = 104,
    CMD_POINT = 107,
    CMD_EDGE = 108,
    CMD_ARC = 109,
    CMD_PLANE = 110,
    CMD_LINEAR = 111,
    CMD_RADIAL = 112,
    CMD_ANGULAR = 113,
    CMD_MEASURE = 114,
    CMD_STANDARD = 121,
    CMD_TAPE = 122,
    CMD_AREA = 123,
    CMD_SETTINGS = 127,
    CMD_REPORT = 133,
    CMD_FILTERS = 136,
};

// Engine modes and filter bits.
enum : short { MODE_OFF = 0, MODE_STANDARD = 27, MODE_TAPE = 32, MODE_AREA = 64 };
enum : short { FILTER_POINTS = 1, FILTER_LINES = 2, FILTER_ARCS = 4, FILTER_PLANES = 8, FILTER_ALL = 15 };

class MeasureTool
{
public:
    explicit MeasureTool(std::shared_ptr<bvxgl::Cursor> cursors);
    ~MeasureTool();
    MeasureTool(const MeasureTool&) = delete;
    MeasureTool& operator=(const MeasureTool&) = delete;

    // Plane snapping is refused for models whose source format has no usable faces.
    static bool isPlaneFilterAvailable(const std::shared_ptr<bvxsg::SCInfo>& info);

    // Runs a command on the document; false when nothing could run (no document or no
    // measuring set up), so that the caller skips the redraw. Report and settings are the
    // caller's: here they only touch the tool's state.
    bool command(unsigned int id, const std::shared_ptr<bvx::IDocument>& document,
                 const std::shared_ptr<bvx::IUpdater>& updater);
    // Re-initialises the first markup tool of the view and invalidates its canvases.
    static void refreshView(const std::shared_ptr<bvx::IDocument>& document);
    void state(unsigned int id, bvxui::CmdUI& state);

    // A document hint (type code and the hint's document, may be empty).
    void hint(short code, const std::shared_ptr<bvx::IDocument>& document);

    // Installs the line-and-circle section-profile builder in the document's clipping table.
    static void installProfiler(const std::shared_ptr<bvx::IDocument>& document);
    // Hides a stored measurement as soon as one of its nodes is hidden; shows the others that
    // refer to nodes. Node keys outside the visibility column are skipped.
    static void updateMeasurementVisibility(const std::shared_ptr<bvx::IDocument>& document);

    const std::shared_ptr<bvx::IDocument>& document() const { return m_document; }
    const std::shared_ptr<bvxgl::SmartMeasureManipulator>& manipulator() const { return m_measure; }
    const std::shared_ptr<bvxgl::MeasureSelectManipulator>& selectManipulator() const { return m_select; }
    bool openSettingsPage() const { return m_openSettingsPage; }
    void setOpenSettingsPage(bool open) { m_openSettingsPage = open; }

private:
    void setUp(const std::shared_ptr<bvx::IDocument>& document);

    std::shared_ptr<bvxgl::SmartMeasureManipulator> m_measure;
    std::shared_ptr<bvxgl::MeasureSelectManipulator> m_select;
    std::shared_ptr<bvxgl::Cursor> m_cursors;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::shared_ptr<bvx::IDocument> m_document;
    bool m_openSettingsPage = false;
};

} // namespace bvxmeasure
