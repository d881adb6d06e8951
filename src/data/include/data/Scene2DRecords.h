// Records of a two-dimensional drawing: sheets, views, entities, colours, ellipses, indices.
#pragma once

#include "data/BBox.h"
#include "data/data_export.h"
#include "math/Tuple.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bvx2d {

class DATA_API Sheet
{
public:
    Sheet();

    int sheetValue = 0;                        // open
    std::wstring name;                         // " " by default
    double sheetFactor = 0.001;                // open
    bvxsg::BBox bounds;                        // extent in drawing coordinates
    bvxmath::Tuple<float, 4> frameColor;       // (0, 0, 0, 1) by default
};

class DATA_API View
{
public:
    std::wstring name = L" ";
};

class DATA_API Entity
{
public:
    // How an entity is drawn: a filled triangle strip, or a connected line (kinds 0, 1, 3, 8,
    // 9); any other kind is not drawn.
    enum : int { KIND_NONE = -1, KIND_FILLED = 4 };

    std::vector<bvxmath::Tuple<float, 3>> points;   // x and y are drawn
    int kind = KIND_NONE;
    double lineWidth = 1.0;
    int entityValue2 = 0;                      // open
    int entityValue3 = 0;
    int entityValue4 = 0;
    int entityValue5 = 0;
};

class DATA_API EntityColor
{
public:
    bvxmath::Tuple<float, 4> color;            // RGBA
};

class DATA_API Ellipse
{
public:
    bvxmath::Tuple<float, 3> center;           // open: centre and axes as the drawing defines
    bvxmath::Tuple<float, 3> axis1;
    bvxmath::Tuple<float, 3> axis2;
    std::int32_t ellipseValue1 = 0;            // open
    std::int32_t ellipseValue2 = 0;
};

class DATA_API IndicesInfo
{
public:
    std::shared_ptr<int[]> data;
    int count = 0;
};

} // namespace bvx2d
