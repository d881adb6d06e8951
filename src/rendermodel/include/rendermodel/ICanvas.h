// A drawing surface for one document.
#pragma once

#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

class RENDERMODEL_API ICanvas
{
public:
    ICanvas();
    ICanvas(const ICanvas&);
    ICanvas& operator=(const ICanvas&);
    virtual ~ICanvas();

    virtual bool OnCreate() = 0;
    virtual void OnDestroy() = 0;
    virtual void OnDraw() const = 0;
    // width and height are the new client size in pixels; type and reserved are passed on
    // from the window event unchanged.
    virtual void OnSize(unsigned int type, unsigned int reserved, unsigned int width,
                        unsigned int height) = 0;
    // Marks that a frame is due.
    virtual void Invalidate() = 0;
    // Draws the frame that is due as OnDraw does or, when it would take longer than a slice of
    // time, its next slice into the same back buffer, shown once the frame is complete. A window
    // draws this way and calls it again when idle while frameUnfinished(); OnDraw completes an
    // unfinished frame in one go, Invalidate starts it again.
    virtual void drawSlice() const { OnDraw(); }
    virtual bool frameUnfinished() const { return false; }
};

} // namespace bvxgl
