#pragma once
// Small helpers of the program: colours between the 0x00BBGGRR form kept in the settings and
// the renderer's four-float tuples. (The main frame, the active view and document are reached
// through BvxsApp::mainWindow and BvxsApp::getActiveDocument.)
#include "math/Tuple.h"

#include <cstdint>

// Red from the lowest byte, then green, then blue; alpha 255.
bvxmath::Tuple<float, 4> toColorTuple(std::uint32_t colorRef);
// Each of red, green and blue times 255, floored, its lowest byte; alpha is ignored.
// Components outside 0..1 are clamped first.
std::uint32_t toColorRef(const bvxmath::Tuple<float, 4>& color);
