// The angle at a vertex between two legs: both legs, the arc with an arrow head at each end
// and the label in degrees or radians. The pointer's side chooses the inner or reflex angle, but
// between two lines or faces the angle is always the inner one.
#pragma once

#include "renderer/measure/Measure.h"

namespace bvxgl {

class RENDERER_API AngularMeasure : public Measure
{
public:
    AngularMeasure(std::shared_ptr<IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                   std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<Font> font,
                   std::shared_ptr<MeasureRT> result);
    AngularMeasure(const AngularMeasure&);
    AngularMeasure& operator=(const AngularMeasure&);
    ~AngularMeasure() override;

    // Reads the measure schema's angle points (leg end, vertex, leg end).
    void measure(int x, int y, bool preview) override;
    // The inner angle whatever side of the legs the pointer is on.
    void setInnerOnly(bool inner) { m_innerOnly = inner; }

private:
    struct Arc
    {
        Vec3 normal, start, end, vertex, labelDirection, hit;
        Matrix step;          // rotation about the normal by one segment
        float extension = 0;  // of the legs beyond the arc
        float label = 0;      // label size
        int segments = 20;
        float distance = 0;   // vertex to the pointer
        float value = 0;      // degrees
        float radius = 0;     // of the model
    };
    void createAngularMeasure(std::shared_ptr<MeasureRT> result, const Arc& arc);

    std::shared_ptr<MeasureRT> m_result;
    bool m_innerOnly = false;
};

} // namespace bvxgl
