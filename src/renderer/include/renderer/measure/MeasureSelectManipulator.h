// Selects a stored measurement, or a measurement turned into a markup, by a click on its
// label; a click on any label while one is selected clears the selection instead. It only
// changes the selection lists of the measure and markup schemas; the smart measure overlay
// draws the measure schema's selection.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IManipulator.h"

#include "data/EntityType.h"
#include "data/PairT.h"

#include <memory>

namespace bvx { class IDocument; }

namespace bvxgl {

class FilterResult;
class IFilter;
class ISelector;

class RENDERER_API MeasureSelectManipulator : public IManipulator
{
public:
    explicit MeasureSelectManipulator(std::shared_ptr<bvx::IDocument> document);
    MeasureSelectManipulator(const MeasureSelectManipulator&);
    MeasureSelectManipulator& operator=(const MeasureSelectManipulator&);
    ~MeasureSelectManipulator() override;

    FrameStatus mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                int y) override;
    // A left click: selects or clears as the class comment says. CONSUMED when it changed a
    // selection (or a tool before it took the event), else the incoming status.
    FrameStatus mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                              int y) override;
    FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    FrameStatus mouseWheel(unsigned int keyFlags, int delta) override;
    FrameStatus keyDown(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    FrameStatus keyUp(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    void init() override;
    short order() override;
    bool setCursor() override;
    FrameStatus mouseButtonDblClk(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                  int y) override;

    void customize(std::shared_ptr<IFilter> filter, std::shared_ptr<ISelector> selector);

private:
    typedef bvxsg::PairT<bvxsg::EntityType, int> Entity;

    bool getFilteredEntity(const FilterResult& result, Entity& entity) const;
    // Picks under the pointer; true with the first overlay name found.
    bool pickLabel(unsigned int keyFlags, int x, int y, Entity& entity);
    // The measurement step: CONSUMED when it changed the selection, else NOT_CONSUMED.
    FrameStatus selectMeasurement(unsigned int keyFlags, int x, int y);
    FrameStatus selectMarkup(FrameStatus status, unsigned int keyFlags, int x, int y);

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<IFilter> m_pickFilter;
    std::shared_ptr<ISelector> m_selector;
    bool m_moved;
};

} // namespace bvxgl
