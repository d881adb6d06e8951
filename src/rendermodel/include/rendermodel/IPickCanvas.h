// A canvas that draws the scene under pick names and reports what lies under a window point.
#pragma once

#include "rendermodel/ICanvas.h"
#include "rendermodel/PickResult.h"
#include "rendermodel/rendermodel_export.h"

#include <vector>

namespace bvxgl {

class RENDERMODEL_API IPickCanvas : public ICanvas
{
public:
    IPickCanvas();
    IPickCanvas(const IPickCanvas&);
    IPickCanvas& operator=(const IPickCanvas&);
    ~IPickCanvas() override;

    // Prepares a pick of size pixels around window point (x, y); flags: PICKFLAGS bits.
    virtual void Set(int x, int y, int size, unsigned short flags) = 0;
    // The hits of the last pick.
    virtual const std::vector<PickResult>& Get() const = 0;
    // Box picks. The defaults do nothing (GetPickBox leaves the vector untouched).
    virtual void SetPickBox(int x, int y, int size, unsigned short flags);
    virtual void GetPickBox(int x, int y, std::vector<PickResult>& results);
    virtual void OnDrawPickBox(int x0, int y0, int x1, int y1);
};

} // namespace bvxgl
