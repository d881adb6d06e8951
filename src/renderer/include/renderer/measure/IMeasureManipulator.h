// Common base of the measure tools: the document they measure in, the updater, the last pointer
// position, the tool's filter and mode, and the calls through which the measurement plug-ins
// drive a tool.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IManipulator.h"

#include <memory>

namespace bvx {
class IDocument;
class IUpdater;
} // namespace bvx

namespace bvxgl {

class Cursor;

class RENDERER_API IMeasureManipulator : public IManipulator
{
public:
    IMeasureManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<Cursor> cursors,
                        std::shared_ptr<bvx::IUpdater> updater);
    IMeasureManipulator(const IMeasureManipulator&);
    IMeasureManipulator& operator=(const IMeasureManipulator&);
    ~IMeasureManipulator() override;

    FrameStatus mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button,
                                int x, int y) override = 0;
    FrameStatus mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button,
                              int x, int y) override = 0;
    FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override = 0;
    // Pressed button := -1, filter and mode := 0.
    void init() override;
    // 200 for every measure tool that does not choose otherwise.
    short order() override;
    FrameStatus mouseButtonDblClk(FrameStatus status, unsigned int keyFlags, MouseButton button,
                                  int x, int y) override = 0;
    virtual void setFilter(const short& filter) = 0;
    virtual void setMode(const short& mode) = 0;
    virtual void setUpdater(std::shared_ptr<bvx::IUpdater> updater);
    virtual void clearAll() = 0;

    const short& getFilter() const { return m_filter; }
    const short& getMode() const { return m_mode; }

protected:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    int m_lastX;
    int m_lastY;
    short m_filter;
    short m_mode;
    bool m_moved;  // false on button-down, true on motion: an up without motion is a click
};

} // namespace bvxgl
