// Display preferences shared by the application and every view.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

#include <atomic>

namespace bvxgl {

// A flag byte that one thread may switch while another reads it (the exporters turn the
// shadow off on the loader thread while the views draw on the UI thread). Reads and writes
// are single atomic byte accesses; copying copies the value.
class RENDERMODEL_API AtomicFlag
{
public:
    AtomicFlag(bool value = false) : m_value(value ? 1 : 0) {}
    AtomicFlag(const AtomicFlag& other) : m_value(other.m_value.load()) {}
    AtomicFlag& operator=(const AtomicFlag& other)
    {
        m_value.store(other.m_value.load());
        return *this;
    }
    AtomicFlag& operator=(bool value)
    {
        m_value.store(value ? 1 : 0);
        return *this;
    }
    operator bool() const { return m_value.load() != 0; }

private:
    std::atomic<unsigned char> m_value;
};

class RENDERMODEL_API Settings
{
public:
    typedef bvxmath::Tuple<float, 4> Color;

    Settings();
    Settings(const Settings&);
    Settings& operator=(const Settings&);
    ~Settings();

    Color bkgTopColor;           // top of the gradient background
    Color bkgBtmColor;           // bottom of the gradient background
    Color bkgSheetColor;         // background of 2D sheets (both colours in the 2D viewer)
    Color clipPlaneColor;        // fill of clip planes
    Color clipPlanePickedColor;  // fill of the picked clip plane
    Color capColor;              // section caps
    Color profileColor;          // section profile lines
    Color borderColor;           // clip-plane outlines
    float lineWidth;
    float profileLineWidth;      // profile lines, also the highlighted one
    Color highlightColor;        // selected and highlighted geometry
    float factor;
    int index;                   // reset to -1 by the view on every document update
    AtomicFlag shadow;           // shadows are drawn (switched from other threads too)
    bool shaderLighting;         // shader light set where GLSL is available
    bool showOnStartup;          // the open dialog is shown at start-up
};

} // namespace bvxgl
