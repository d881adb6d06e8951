// How measurements are shown.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

#include <string>

namespace bvxgl {

class RENDERMODEL_API MeasureSettings
{
public:
    MeasureSettings();  // reset values
    MeasureSettings(const MeasureSettings&);
    MeasureSettings& operator=(const MeasureSettings&);
    ~MeasureSettings();

    void reset();

    bvxmath::Tuple<float, 4> textColor;    // results: lines, fills and labels
    bvxmath::Tuple<float, 4> secondColor;
    bvxmath::Tuple<float, 4> pickColor;    // picked entities, the measurement in progress
    int arcMode;                           // 0 radius, 1 diameter
    int angleUnit;                         // 0 degrees, 1 radians
    int m_textStyle;                       // 1: labels face the viewer
    unsigned char decimals;                // digits after the decimal point
    std::wstring fontName;                 // label font
    int fourthOption;
    short fontSize;
    int lengthUnit;                        // a bvxsg::SCInfo::UNITS value
    int deltaDisplay;                      // non-zero: linear measures also give a delta result
};

} // namespace bvxgl
