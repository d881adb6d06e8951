// How the STEP reader heals the shapes it transfers. The engine's full shape healing walks every
// solid down to its wires (orientation, order, missing curves, small edges, self-intersections)
// and is most of a clean file's transfer; a light sequence leaves the solids' own walk out. The
// light reading checks each shape the transfer hands to the healing: one whose solids show what
// the full walk repairs gets the full sequence there and then, the others the light one. A solid
// that shows a doubt only once meshed (turned inside out) is repaired alone afterwards with the
// full sequence and the tolerances its transfer used. Engine headers: kit sources only.
#pragma once

#include <NCollection_DataMap.hxx>
#include <NCollection_Map.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

#include <string>

namespace bvxcad::engine {

// What a light reading's healing did: the solids the transfer gave the full sequence, and the
// tolerances each lightly healed solid was healed with (for a repair after meshing).
struct StepHealingRecord {
    struct Tolerances {
        double tolerance = 0, maxTolerance = 0;
    };
    std::string fullSequence;
    std::string resource;
    NCollection_Map<Handle(TopoDS_TShape)> fullyHealed;
    NCollection_DataMap<Handle(TopoDS_TShape), Tolerances> light;
    int repairs = 0; // shapes given the full sequence
};

// Names the light sequence as the STEP reader's healing for the transfers made while it lives
// (the reader's sequence is a process-wide setting: reads run under the reader mutex), and
// restores the sequence that was set before. What the healing does goes into `record`.
class LightStepHealing {
public:
    explicit LightStepHealing(StepHealingRecord& record);
    ~LightStepHealing();
    LightStepHealing(const LightStepHealing&) = delete;
    LightStepHealing& operator=(const LightStepHealing&) = delete;

private:
    std::string m_sequence;
    bool m_set = false;
};

// The full sequence's repair of one solid a light reading healed lightly, with the tolerances
// its transfer used: true with the repaired solid in `result` and what became of its sub-shapes
// added to `history` (keys without location, as the transfer's own history keeps them). False
// when the solid is not one the light healing handled, or the repair changed nothing. Call
// under the reader mutex.
bool repairSolid(const StepHealingRecord& record, const TopoDS_Shape& solid, TopoDS_Shape& result,
                 TopTools_DataMapOfShapeShape& history);
// What a shape became through a healing's history, found as the transfer's own merge of the
// history finds it (the shape, else the shape without its location, else its edges replaced).
TopoDS_Shape healedShape(const TopTools_DataMapOfShapeShape& history, const TopoDS_Shape& shape);

// Whether STEP files are first read with the light sequence: not when the user gives the
// reader's resource files (CSF_STEPDefaults, CSF_STEPUserDefaults), whose sequence then holds,
// nor when the full sequence was asked for (setFullStepHealing).
bool lightStepHealingAllowed();
// Always the full sequence (true), or light first (false, the default). For comparisons.
void setFullStepHealing(bool full);
// Whether the last STEP read kept the light sequence's result.
bool lastStepReadKeptLightHealing();
void noteStepHealing(bool light);
// How many shapes the last STEP read kept from its light reading gave the full sequence.
int lastStepReadRepairs();
void noteStepRepairs(int repairs);

// What the full healing would repair in a solid of the shape: empty when nothing is found,
// else what (a wire whose edges do not follow each other or do not close, an edge without its
// curve or without its curve on a curved face, a shell whose edges are not each used once in
// each direction).
std::string healingDoubt(const TopoDS_Shape& shape);
// The same once the shape is meshed: a face of a solid without triangles, a solid whose mesh
// encloses no volume (turned inside out).
std::string meshDoubt(const TopoDS_Shape& shape);

} // namespace bvxcad::engine
