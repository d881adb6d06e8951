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
};

} // namespace bvxgl
