// The touch tool's state in a document: touch mode, the current tool, the brush, the points of
// the stroke being drawn and the finished strokes (model coordinates, so they turn and zoom
// with the model). Text notes are PMI of the document, not kept here.
#pragma once

#include "data/Polyline.h"
#include "data/Schema.h"
#include "math/Tuple.h"

#include <memory>
#include <vector>

namespace bvxtouch {

constexpr short SID_TOUCH_MARKUP = 17682;

// The tool of `mode`.
enum TouchMode : int { MODE_NONE = -1, MODE_IDLE = 0, MODE_BRUSH = 5, MODE_NOTE = 6 };
// Modes 1 to 5 draw strokes (the commands set only 5).
inline bool isBrushMode(int mode) { return mode >= 1 && mode <= 5; }

struct TouchStroke
{
    std::vector<std::shared_ptr<bvxsg::Polyline>> polylines;
    bvxmath::Tuple<float, 4> color;
    float lineWidth = 5.0f;
};

class SCTouchMarkup : public bvxsg::Schema
{
public:
    static constexpr short TYPE = SID_TOUCH_MARKUP;
    SCTouchMarkup();
    SCTouchMarkup(const SCTouchMarkup&) = default;
    SCTouchMarkup& operator=(const SCTouchMarkup&) = default;
    ~SCTouchMarkup() override;
    short type() const override { return typeId(); }

    // Touch mode off, pending points and strokes deleted; tool, colour and width kept.
    void reset();
    // Pending points and strokes deleted; everything else kept.
    void clearStrokes();

    bool active = false;
    int mode = MODE_IDLE;
    std::vector<bvxmath::Tuple<float, 3>> pendingPoints;
    bvxmath::Tuple<float, 4> color{1.0f, 0.0f, 0.0f, 1.0f};
    float lineWidth = 5.0f;
    std::vector<TouchStroke> strokes;
};

} // namespace bvxtouch
