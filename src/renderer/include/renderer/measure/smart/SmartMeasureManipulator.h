// The automatic measuring tool: highlights the entity under the pointer, takes one or two picks
// (points, edges, faces, stored measurements, section-profile segments) or free points on the
// model, previews the measurement while the mouse moves and commits it on a click into empty
// space. Tape mode (32) sums edge lengths, area mode (64) face areas. The selection lives in
// the document's measure schema so that the overlays and the plug-ins see it.
//
// Every point, direction and length the tool computes is in world coordinates: picks on a
// placed instance are carried by the row's world matrix (directions renormalised, lengths and
// radii scaled), so rotated and scaled instances measure what the user sees.
#pragma once

#include "renderer/measure/IMeasureManipulator.h"

#include "data/EntityType.h"
#include "data/PairT.h"
#include "math/Tuple.h"

#include <memory>

namespace bvxsg {
class BBox;
class Edge;
class Polyline;
class SCScene;
class SCSceneRes;
class SCSceneTopo;
} // namespace bvxsg
namespace bvxsgutils {
class MeshPickVisibility;
class PolylinePickVisibility;
class TextPickVisibility;
} // namespace bvxsgutils
namespace bvxglutils {
class SmartHighlightFilter;
}

namespace bvxgl {

class DeltaMeasureData;
class DeltaRenderer;
class FilterResult;
class Font;
class IRendererFactory;
class SmartMeasureRenderer;

class RENDERER_API SmartMeasureManipulator : public IMeasureManipulator
{
public:
    typedef bvxmath::Tuple<float, 3> Vec3;
    typedef bvxmath::Tuple<float, 4> Plane;
    typedef bvxmath::Tuple<float, 16> Matrix;
    typedef bvxsg::PairT<bvxsg::EntityType, int> Entity;

    SmartMeasureManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<Cursor> cursors,
                            std::shared_ptr<bvx::IUpdater> updater);
    SmartMeasureManipulator(const SmartMeasureManipulator&);
    SmartMeasureManipulator& operator=(const SmartMeasureManipulator&);
    // Takes the tool's overlays out of the renderer schema.
    ~SmartMeasureManipulator() override;

    FrameStatus mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                int y) override;
    FrameStatus mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                              int y) override;
    // Hover pick and live preview; the view's GL context must be current.
    FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    FrameStatus mouseWheel(unsigned int keyFlags, int delta) override;
    // Escape steps back, Delete removes a selected stored measurement.
    FrameStatus keyDown(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    FrameStatus keyUp(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    // Forgets the measurements of the document and takes the overlays out.
    void init() override;
    // The cursor of the lowest filter bit; false with filter or mode 0 or no such cursor.
    bool setCursor() override;
    FrameStatus mouseButtonDblClk(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                  int y) override;
    void setFilter(const short& filter) override;
    // Non-zero puts the overlays in (once); 0 drops the selection and the hover list.
    void setMode(const short& mode) override;
    void clearAll() override;

    // Normal of the first usable triangle of a strip mesh or a list primitive, carried by W
    // (unit; the zero vector when the mesh has no triangle).
    static Vec3 getMeasureDirection(const std::shared_ptr<bvxsg::SCScene>& scene, const int& mesh, const Matrix& W);
    static Vec3 getMeasureDirection(const std::shared_ptr<bvxsg::SCSceneRes>& scene, const int& primitive,
                                    const Matrix& W);
    // Snaps the pointer to the start, end or middle of a straight section-profile segment, or
    // to a circular segment's centre; the plane through a straight segment normal to the clip
    // plane becomes the measure schema's annotation plane. False when nothing was snapped.
    bool getPointOnProfileEdge(int x, int y, const Entity& pick, Vec3& out);
    // Snaps an edge pick to its start, end or middle (a circle to its centre) by the snapping
    // filter's rule; the markup tool shares it. False when nothing was snapped.
    bool getPointOnEdge(int x, int y, const Entity& pick, Vec3& out);

private:
    friend struct SmartMeasureAccess;  // the tests' view of the computations

    // ---- geometry helpers ----
    void getEdgeCircleDisplay(const bvxsg::Edge& circle, std::shared_ptr<bvxsg::Polyline>& out);
    static void getCirclePolyline(const Vec3& u, const Vec3& v, const Vec3& centre, float radius,
                                  unsigned short count, std::shared_ptr<bvxsg::Polyline>& out);
    static void getCircleCenterCross(const Vec3& u, const Vec3& v, const Vec3& centre, float radius, Vec3 normal,
                                     std::shared_ptr<bvxsg::Polyline>& out);
    static Vec3 getFaceEdgeDirection(std::shared_ptr<bvxsg::SCSceneTopo> topo, const int& face, const Matrix& W,
                                     const Vec3& reference, Vec3 axis);
    void getMeasureDataFromPointEdge(const Vec3& p, const Entity& first, const Entity& second, Vec3& A, Vec3& B,
                                     Vec3& C, float& t);
    static bool createPointOfIntersection(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, Vec3& out);

    // ---- pick and snap helpers ----
    bool getFilteredEntity(const FilterResult& result, const short& filter, Entity& out);
    bool getPointInWorld(int x, int y, Vec3& point, Vec3& normal) const;
    bvxsg::BBox getRootBounds();

    // ---- computations ----
    void measureSingleEntity(int x, int y, const Entity& pick, bool preview);
    void measureSelectedEntities(int x, int y, bool preview);
    void measureSelectedEdges(int x, int y, const Entity& first, const Entity& second, bool preview);
    void measureSelectedFaces(int x, int y, const Entity& first, const Entity& second, bool preview);
    void measureSelectedFaceEdge(int x, int y, const Entity& first, const Entity& second, bool preview);
    void measureP2P(int x, int y, bool preview);
    void measureSelectedPointEdge(int x, int y, const Entity& first, const Entity& second, bool preview);
    void measureSelectedPointFace(int x, int y, const Entity& first, const Entity& second, bool preview);
    void measureFaceParameter(int x, int y, bool preview);
    void measureTapeLength(int x, int y, bool preview);
    // The angle of the measure schema's angle points between two picks; a commit clears them.
    void measureAngle(int x, int y, const Entity& first, const Entity& second, bool clipProfile, bool preview);

    // ---- input steps ----
    FrameStatus hover(int x, int y, int shown);
    // Whether the pointer's motion runs the hover pick in the current state.
    bool hoverPicks() const;
    void previewPoints(int x, int y, bool preview);
    void resetPoints();
    void fullPickReset();

    std::shared_ptr<IRendererFactory> m_rendererFactory;
    std::shared_ptr<bvxglutils::SmartHighlightFilter> m_highlightFilter;
    std::shared_ptr<SmartMeasureRenderer> m_measureRenderer;
    std::shared_ptr<DeltaRenderer> m_deltaRenderer;
    std::shared_ptr<DeltaMeasureData> m_deltaData;
    std::shared_ptr<Font> m_font;
    std::shared_ptr<bvxsgutils::PolylinePickVisibility> m_polylinePickVisibility;
    std::shared_ptr<bvxsgutils::TextPickVisibility> m_textPickVisibility;
    std::shared_ptr<bvxsgutils::MeshPickVisibility> m_meshPickVisibility;
    Vec3 m_anchorPoint;
    // Where the last hover pick ran: a click elsewhere (a tap) picks where it lands first.
    int m_hoverX = -1;
    int m_hoverY = -1;
};

} // namespace bvxgl
