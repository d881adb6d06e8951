// How the STEP reader heals the shapes it transfers. The engine's full shape healing walks every
// solid down to its wires (orientation, order, missing curves, small edges, self-intersections)
// and is most of a clean file's transfer; a light sequence leaves the solids' own walk out. A
// read with the light sequence is kept only when its solids show none of what the full walk
// repairs; otherwise the file is read again with the full sequence. Engine headers: kit sources
// only.
#pragma once

#include <TopoDS_Shape.hxx>

#include <string>

namespace bvxcad::engine {

// Names the light sequence as the STEP reader's healing for the transfers made while it lives
// (the reader's sequence is a process-wide setting: reads run under the reader mutex), and
// restores the sequence that was set before.
class LightStepHealing {
public:
    LightStepHealing();
    ~LightStepHealing();
    LightStepHealing(const LightStepHealing&) = delete;
    LightStepHealing& operator=(const LightStepHealing&) = delete;

private:
    std::string m_sequence;
};

// Whether STEP files are first read with the light sequence: not when the user gives the
// reader's resource files (CSF_STEPDefaults, CSF_STEPUserDefaults), whose sequence then holds,
// nor when the full sequence was asked for (setFullStepHealing).
bool lightStepHealingAllowed();
// Always the full sequence (true), or light first (false, the default). For comparisons.
void setFullStepHealing(bool full);
// Whether the last STEP read kept the light sequence's result.
bool lastStepReadKeptLightHealing();
void noteStepHealing(bool light);

// What the full healing would repair in a solid of the shape: empty when nothing is found,
// else what (a wire whose edges do not follow each other or do not close, an edge without its
// curve or without its curve on a curved face, a shell whose edges are not each used once in
// each direction).
std::string healingDoubt(const TopoDS_Shape& shape);
// The same once the shape is meshed: a face of a solid without triangles, a solid whose mesh
// encloses no volume (turned inside out).
std::string meshDoubt(const TopoDS_Shape& shape);

} // namespace bvxcad::engine
