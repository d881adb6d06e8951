// The one entry for "what lies under the cursor": a pick canvas draws and reads back pick
// names, a filter reduces the hits, a selector turns the result into a selection change.
#pragma once

#include "renderer/renderer_export.h"

#include <memory>

namespace bvxgl {

class IFilter;
class IPickCanvas;
class ISelector;
class SCRenderer;

class RENDERER_API PickingHelper
{
public:
    // One pick at window pixel (x, y), y counted from the top; size is the pick aperture
    // (2 for a click, 5 for hovering). Without a canvas nothing happens. Without a filter the
    // canvas collects PICK_DEFAULT and a selector sees an empty result.
    static void pick(std::shared_ptr<IPickCanvas> canvas, std::shared_ptr<IFilter> filter,
                     std::shared_ptr<ISelector> selector, unsigned int modifiers, int x, int y,
                     int size);
    // One pick over the rectangle of two opposite window corners, through the renderer
    // schema's pick canvas.
    static void pickbox(std::shared_ptr<SCRenderer>& renderer, std::shared_ptr<IFilter> filter,
                        std::shared_ptr<ISelector> selector, unsigned int modifiers, int x1,
                        int y1, int x2, int y2);
    // Lower-left corner of the rectangle in GL window coordinates (origin bottom-left) of a
    // view height pixels high; (0, 0) for a rectangle without area.
    static void getPBLowerLeft(int height, int x1, int y1, int x2, int y2, int& left, int& bottom);
};

} // namespace bvxgl
