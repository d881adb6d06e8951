// PMI records and line geometry of user annotations: dimensions, point coordinates, texts with
// and without leader, arrow heads, the label box; markup removal and switching.
#pragma once

#include "rendertools/rendertools_export.h"

#include "data/SCInfo.h"
#include "math/Tuple.h"

#include <memory>
#include <string>
#include <utility>

namespace bvxsg {
class Measure;
class Mesh;
class Polyline;
class SCPmi;
class SCScene;
class SCSceneRes;
class Text3D;
class Text3DLeader;
}
namespace bvxgl {
class MeasureRT;
class SCMarkup;
}

namespace bvxglutils {

class RENDERTOOLS_API MarkupUtils
{
public:
    typedef bvxmath::Tuple<float, 3> Vec3;

    // A dimension between p1 and p2, offset along the mean of a and b.
    static std::shared_ptr<bvxsg::Measure> createMeasureLineMarkup(const Vec3& p1, const Vec3& p2, const Vec3& a,
                                                                   const Vec3& b, float reach, const Vec3& c,
                                                                   const bvxsg::SCInfo::UNITS& units);
    // The coordinates of p, labelled at p + d x offset.
    static std::shared_ptr<bvxsg::Measure> createMeasurePointMarkup(const Vec3& p, const Vec3& d, float reach,
                                                                    const Vec3& c, const bvxsg::SCInfo::UNITS& units);
    // The background box of a measure's label, sized with the text metrics of the standard
    // interface font.
    static std::pair<std::shared_ptr<bvxsg::Mesh>, std::shared_ptr<bvxsg::Polyline>>
    createMeasureBkGeometry(const Vec3& position, std::shared_ptr<bvxsg::Measure> measure);
    // The same with given metrics: the text height and average character width in pixels.
    static std::pair<std::shared_ptr<bvxsg::Mesh>, std::shared_ptr<bvxsg::Polyline>>
    createMeasureBkGeometry(const Vec3& position, std::shared_ptr<bvxsg::Measure> measure, int textHeight,
                            int averageCharWidth);
    static std::shared_ptr<bvxsg::Text3D> createTextMarkup(Vec3 position, const std::wstring& text,
                                                          const std::wstring& name);
    static std::shared_ptr<bvxsg::Text3DLeader> createTextLeaderMarkup(Vec3 tip, Vec3 textPosition,
                                                                      const std::wstring& text, const std::wstring& name);
    // Arrow head at tip pointing away from `from`, in the xy plane (nothing when the two are
    // within 0.001), or in the plane with the normal. The caller has opened the strip.
    static void generateArrowHead(const Vec3& tip, const Vec3& from, std::shared_ptr<bvxsg::Polyline> polyline);
    static void generateArrowHead(const Vec3& tip, const Vec3& from, const Vec3& normal,
                                  std::shared_ptr<bvxsg::Polyline> polyline);
    static void getPolylineExtents(const std::shared_ptr<bvxsg::SCScene>& scene, const bvxmath::Tuple<float, 16>& m,
                                   const int& key, const bool& withLength, Vec3& first, Vec3& last, float& length);
    static void getPolylineExtents(const std::shared_ptr<bvxsg::SCSceneRes>& res, const bvxmath::Tuple<float, 16>& m,
                                   const int& key, const bool& withLength, Vec3& first, Vec3& last, float& length);
    // Removes the markup made for a measurement result; false without both schemas.
    static bool deleteMarkup(std::shared_ptr<bvxgl::SCMarkup> markup, std::shared_ptr<bvxsg::SCPmi> pmi,
                             const std::shared_ptr<bvxgl::MeasureRT>& result);
    // One line-strip primitive per run of the polyline in a new vertex and index buffer pair
    // (positions only), each drawn with the polyline material and listed under the PMI key.
    static void appendPolylinePrimitives(int pmiKey, int materialKey, const bvxsg::Polyline& polyline,
                                         bvxsg::SCSceneRes& res, bvxsg::SCPmi& pmi);
    // Shows or hides the markup stored as PMI key id.
    static void updatePmiMarkup(std::shared_ptr<bvxgl::SCMarkup> markup, std::shared_ptr<bvxsg::SCPmi> pmi,
                                const int& id, bool shown);
};

} // namespace bvxglutils
