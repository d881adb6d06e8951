// From engine shapes to the kit's records: B-rep topology with analytic data, tessellation
// records in the order of the B-rep walk, meshing. Engine headers: kit sources only.
#pragma once

#include "cadkit/engine/ProgressRelay.h"
#include "cadkit/engine/Store.h"

#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressRange.hxx>
#include <Message_ProgressScope.hxx>

#include <Bnd_Box.hxx>
#include <IMeshTools_Parameters.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>

namespace bvxcad::engine {

// Style index per sub-shape (faces, shells, solids); a face takes its own, else its shell's or
// solid's entry.
struct FaceStyles {
    TopTools_DataMapOfShapeInteger map;
    std::uint16_t of(const TopoDS_Shape& face, const TopoDS_Shape& owner) const;
};

// Relays the engine's progress into a slice of ours and its cancel question to the caller.
class Indicator : public Message_ProgressIndicator {
public:
    Indicator(ProgressRelay& relay, double from, double to) : m_relay(relay), m_from(from), m_to(to) { }
    void Show(const Message_ProgressScope&, const Standard_Boolean) override
    {
        m_relay.reach(m_from + (m_to - m_from) * GetPosition());
    }
    Standard_Boolean UserBreak() override { return m_relay.cancelled(); }

private:
    ProgressRelay& m_relay;
    double m_from, m_to;
};

// Meshing parameters of quality 1, 2, 3 relative to the shape's box diagonal. False when the
// mesher reports trouble with some face.
bool meshShape(const TopoDS_Shape& shape, int quality, bool parallel,
               const Message_ProgressRange& range = Message_ProgressRange());
// The same in steps: the box meshShape takes (void for a shape with nothing to mesh), the
// parameters it gives, and the meshing with them. Shapes meshed apart with the parameters of
// their joint box are meshed as meshShape meshes them together.
Bnd_Box meshBox(const TopoDS_Shape& shape);
IMeshTools_Parameters meshParameters(const Bnd_Box& box, int quality, bool parallel);
bool meshWith(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
              const Message_ProgressRange& range = Message_ProgressRange());
// True when every face of the shape has a triangulation.
bool hasMesh(const TopoDS_Shape& shape);

// The engine shapes behind one item's face and edge records, in record order, for the store's
// maps (filled once the items of a load are done, so that items can be built in parallel).
struct BrepShapes {
    std::vector<std::pair<const Face*, TopoDS_Face>> faces;
    std::vector<std::pair<const Edge*, TopoDS_Edge>> edges;
    void addTo(ModelStore& store) const;
};

// The B-rep records of one item (solid, or shells and faces), walked connex -> shell -> face ->
// loops (outer first) -> co-edges in wire order; edges listed at their first co-edge. Collects
// the face and edge shapes in `shapes` when given; the faces' and edges' exact sizes are
// integrated in parallel unless `parallel` is false.
std::shared_ptr<Brep> makeBrep(const TopoDS_Shape& shape, const FaceStyles& styles, BrepShapes* shapes,
                               bool parallel = true);
// The tessellation of the same item from its faces' triangulations, one face record per face in
// the walk's order and one wire per unique non-degenerated edge at its first co-edge.
std::shared_ptr<Tess3D> makeTess(const TopoDS_Shape& shape, const FaceStyles& styles);
// Polylines of free edges; deflection 0 takes 1/1000 of the box diagonal.
std::shared_ptr<TessWire> makeWire(const TopoDS_Shape& edges, double deflection);

// The faces of an item in walk order, and its edges in first-co-edge order.
void walkFaces(const TopoDS_Shape& shape,
               const std::function<void(const TopoDS_Shape& face, const TopoDS_Shape& shell, bool closedShell,
                                        std::size_t connex)>& fn);

CurveData curveOf(const TopoDS_Edge& edge);

} // namespace bvxcad::engine
