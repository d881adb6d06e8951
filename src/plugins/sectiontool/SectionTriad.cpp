/*
 * Keeps the drag triad in step with the active section plane: which axis it is restricted to,
 * where it stands, how its handles are turned and which functors a drag uses. The functions hold
 * no state of their own; they work on the triad and clipping data kept in the document and return
 * early when what they need is absent. Handles are numbered 0 to 2 for arrows and 3 to 5 for
 * rings. The restricted axis must be set before matrices are stored or restored, and a restore
 * belongs after a reset, which overwrites the placements.
 */
#include "SectionTriad.h"

#include "ClipUpdators.h"
#include "framework/SchemaOf.h"

#include "data/BBox.h"
#include "data/SCInfo.h"
#include "datatools/BBoxUtils.h"
#include "math/MatrixUtils.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCFactory.h"
#include "rendermodel/Triad.h"
#include "triadtools/AngularTranslator.h"
#include "triadtools/LinearTranslator.h"
#include "triadtools/TriadUtility.h"

namespace bvxsection {

namespace {

using bvxmath::MatrixUtils;

const bvxmath::Tuple<float, 4> kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Returns a reference, so callers can write a placement through it. Handle 4, for example, is
// ringPlacements[1]; the number is not checked and must lie in 0 to 5.
Matrix& handleMatrix(bvxgl::Triad& triad, int handle)
{
    return handle < 3 ? triad.arrowPlacements[handle] : triad.ringPlacements[handle - 3];
}

bool axisSet(const bvxgl::Triad& triad) { return triad.restrictedAxis >= 0 && triad.restrictedAxis < 3; }

std::shared_ptr<bvxgl::Triad> newTriad(float size)
{
    const bvxmath::Tuple<float, 4> colours[3] = {kWhite, kWhite, kWhite};
    return bvxgl::TriadTools::createTriad(bvxgl::createFactory(), bvxgl::createRendererFactory(), size, colours);
}

} // namespace

bool activeIndexValid(const bvxgl::SCClipping& clipping)
{
    return clipping.activePlane >= 0 && clipping.activePlane < static_cast<int>(clipping.planes.size());
}

// Tests only for -1, not for an index past the end, so callers that go on to index the planes also
// ask activeIndexValid.
bool planeAvailable(const bvxgl::SCClipping& clipping)
{
    return clipping.activePlane != -1 && clipping.clippingOn && !clipping.planes.empty();
}

// A standard plane maps to the axis it is perpendicular to, so XY gives 2 (Z). A custom plane uses
// axis 0, and an unknown type gives -1, which axisSet treats as no axis.
signed char planeTypeToAxis(int type)
{
    switch (type) {
    case TYPE_XY: return 2;
    case TYPE_YZ: return 0;
    case TYPE_ZX: return 1;
    case TYPE_CUSTOM: return 0;
    default: return -1;
    }
}

void setTriadAxis(const DocumentPtr& document)
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    if (!triads || !triads->triad || !clipping)
        return;
    // The bound is the type list, the one indexed here, which can differ in length from the plane
    // list. An index outside it leaves the earlier axis in place.
    const int active = clipping->activePlane;
    if (active >= 0 && active < static_cast<int>(clipping->planeTypes.size()))
        triads->triad->restrictedAxis = planeTypeToAxis(clipping->planeTypes[size_t(active)]);
}

// A zero vector means there is no arrow to report, so callers must test for it before using the
// result as a direction.
Vec3 activeArrow(const DocumentPtr& document)
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    if (!triads || !triads->triad || !clipping || !activeIndexValid(*clipping))
        return Vec3(0.0f, 0.0f, 0.0f);
    // activeIndexValid vouches only for the plane list, so the type list gets its own length
    // check; a missing entry becomes -1 and ends in the zero vector.
    const signed char axis = planeTypeToAxis(size_t(clipping->activePlane) < clipping->planeTypes.size()
                                                 ? clipping->planeTypes[size_t(clipping->activePlane)]
                                                 : -1);
    if (axis < 0 || axis > 2)
        return Vec3(0.0f, 0.0f, 0.0f);
    // The arrow shape points along +X; its placement turns it onto its axis.
    return normalised(
        bvxmath::MatrixUtils::transformVector(triads->triad->arrowPlacements[axis], Vec3(1.0f, 0.0f, 0.0f)));
}

// Orders 0 and 1 rotate the three axes, so order 1 yields a[1], a[2], a[0]; order 2 swaps the
// first and last instead. With a bad plane, fewer than three axes or another order the outputs
// stay untouched, so callers should initialise them.
void getPlaneAxes(const bvxgl::SCClipping& clipping, int order, int plane, Vec3& f, Vec3& h, Vec3& g)
{
    if (plane < 0 || plane >= static_cast<int>(clipping.planeAxes.size()) || clipping.planeAxes[size_t(plane)].size() < 3)
        return;
    const auto& a = clipping.planeAxes[size_t(plane)];
    switch (order) {
    case 0: f = a[0]; h = a[1]; g = a[2]; break;
    case 1: f = a[1]; h = a[2]; g = a[0]; break;
    case 2: f = a[2]; h = a[1]; g = a[0]; break;
    default: break;
    }
}

// Sets the move and update functors as a pair, so that the drag and the plane update are of the
// same kind, linear or angular. A handle above 5 is still marked but leaves both functors as they
// were.
void createDragFunctors(const DocumentPtr& document, bvxgl::SCTriad& triad, unsigned char handle)
{
    if (triad.triad)
        triad.triad->markedHandle = handle;
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    Vec3 axis(0.0f, 0.0f, 0.0f);
    if (clipping && activeIndexValid(*clipping))
        axis = normalOf(clipping->planes[size_t(clipping->activePlane)]);
    if (handle <= 2) {
        // Every arrow moves the plane along its own normal.
        triad.moveFunctor = std::make_shared<bvxglutils::LinearTranslator>(document, axis);
        triad.updateFunctor = std::make_shared<ClipLinearUpdator>(document);
    } else if (handle <= 5) {
        const int plane = clipping ? clipping->activePlane : -1;
        // Ring handles 3 to 5 pick the plane's own axes 0 to 2, so handle 4 turns about axis 1.
        // Without a full set of three, the plane normal found above stays as the rotation axis.
        if (clipping && plane >= 0 && plane < static_cast<int>(clipping->planeAxes.size()) &&
            clipping->planeAxes[size_t(plane)].size() == 3)
            axis = clipping->planeAxes[size_t(plane)][size_t(handle - 3)];
        triad.moveFunctor = std::make_shared<bvxglutils::AngularTranslator>(document, axis);
        triad.updateFunctor = std::make_shared<ClipAngularUpdator>(document);
    }
}

void startDefaultDrag(const DocumentPtr& document)
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    if (!triads || !clipping || !activeIndexValid(*clipping) ||
        clipping->activePlane >= static_cast<int>(clipping->planeTypes.size()))
        return;
    // The axis number doubles as the handle number of its arrow: an XY plane gives 2, and the drag
    // starts as if arrow 2 had been grabbed.
    const signed char axis = planeTypeToAxis(clipping->planeTypes[size_t(clipping->activePlane)]);
    if (axis >= 0)
        createDragFunctors(document, *triads, static_cast<unsigned char>(axis));
}

// Reuses an existing triad object, so its restricted axis and validator survive the reset; a new
// one is made only when there is none.
void resetSectionTriad(const DocumentPtr& document)
{
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    if (!info || !triads || !clipping || !planeAvailable(*clipping) || !activeIndexValid(*clipping) ||
        clipping->activePlane >= static_cast<int>(clipping->values.size()))
        return;
    if (triads->triad) {
        auto& t = *triads->triad;
        for (auto& c : t.axisColors)
            c = kWhite;
        // Base placements: quarter turns bring the +X arrow shape onto the Y and Z axes. They
        // discard any rotation from earlier drags, so a plane's recorded matrices have to be
        // restored afterwards.
        t.arrowPlacements[0] = MatrixUtils::createIdentity();
        t.arrowPlacements[1] = rotation(kHalfPi, Vec3(0, 0, 1));
        t.arrowPlacements[2] = rotation(kHalfPi, Vec3(0, -1, 0));
        t.ringPlacements[0] = rotation(kHalfPi, Vec3(0, 1, 0));
        t.ringPlacements[1] = rotation(kHalfPi, Vec3(1, 0, 0));
        t.ringPlacements[2] = MatrixUtils::createIdentity();
    } else {
        triads->triad = newTriad(triads->size);
    }
    triads->highlightMode = 0;
    triads->triad->position = clipping->values[size_t(clipping->activePlane)];
    triads->triad->displayFlags |= bvxgl::Triad::SHOWN;
    triads->triad->markedHandle = bvxgl::Triad::NO_HANDLE;
}

// Replaces the triad with a new one of the given size, and only where one already exists. Handle
// placements are not carried over from the old triad, so recorded ones need restoreTriadMatrices
// afterwards.
void rebuildSectionTriad(const DocumentPtr& document, float size)
{
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    if (!info || !triads || !triads->triad || !clipping || !planeAvailable(*clipping) ||
        !activeIndexValid(*clipping) || clipping->activePlane >= static_cast<int>(clipping->values.size()))
        return;
    // This shared pointer keeps the old triad alive after the next line replaces it, so its state
    // can still be copied below.
    const auto old = triads->triad;
    triads->triad = newTriad(size);
    triads->size = size;
    triads->highlightMode = 0;
    auto& t = *triads->triad;
    t.position = clipping->values[size_t(clipping->activePlane)];
    t.displayFlags |= bvxgl::Triad::MOVED;
    t.markedHandle = old->markedHandle;
    t.validator = old->validator;
    t.restrictedAxis = old->restrictedAxis;
}

// Records three matrices: the restricted axis's arrow, then the two rings other than that axis's
// own, in rising order. For axis 1 these are arrow 1, ring 3 and ring 5.
void storeTriadMatrices(const DocumentPtr& document, int plane, bool replace)
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    if (!triads || !triads->triad || !clipping || !activeIndexValid(*clipping) || !axisSet(*triads->triad) ||
        plane == -1)
        return;
    auto& t = *triads->triad;
    const int axis = t.restrictedAxis;
    std::vector<Matrix> list{t.arrowPlacements[axis]};
    for (int ring = 3; ring <= 5; ++ring)
        if (ring != axis + 3)
            list.push_back(handleMatrix(t, ring));
    // A new plane's entry is made with the plane (empty): it is filled here either way, so the
    // list stays as long as the plane list.
    auto& placements = clipping->triadPlacements;
    // An existing entry is overwritten whatever replace says; the flag only decides whether an
    // index one past the end may append. An index further out is ignored, so the list never gets
    // gaps.
    if (plane >= 0 && plane < static_cast<int>(placements.size()))
        placements[size_t(plane)] = list;
    else if (!replace && plane == static_cast<int>(placements.size()))
        placements.push_back(list);
}

// Reads an entry back in the order storeTriadMatrices wrote it. The entry does not record its
// axis, so restrictedAxis must already be that of the active plane, or the matrices land on the
// wrong handles.
void restoreTriadMatrices(const DocumentPtr& document)
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    if (!triads || !triads->triad || !clipping || !activeIndexValid(*clipping))
        return;
    auto& t = *triads->triad;
    const int active = clipping->activePlane;
    // The recorded entry is read only where it exists in full.
    if (axisSet(t) && active < static_cast<int>(clipping->triadPlacements.size()) &&
        clipping->triadPlacements[size_t(active)].size() == 3) {
        const auto& list = clipping->triadPlacements[size_t(active)];
        const int axis = t.restrictedAxis;
        t.arrowPlacements[axis] = list[0];
        // Skips the same ring as the store did: for axis 1, list[1] goes to ring 3 and list[2] to
        // ring 5.
        size_t next = 1;
        for (int ring = 3; ring <= 5; ++ring)
            if (ring != axis + 3)
                handleMatrix(t, ring) = list[next++];
    }
    // Highlighting is cleared even when there was no entry to restore.
    triads->highlightMode = 0;
    for (auto& c : t.axisColors)
        c = kWhite;
}

// The box is moved into world space before its sphere is taken, so the centre is a world position.
// On false the centre is left untouched.
bool getNodeSphereCentre(const DocumentPtr& document, const bvxsg::BBox& box, int node, Vec3& centre)
{
    if (!box.valid)
        return false;
    Matrix world = MatrixUtils::createIdentity();
    bvxglutils::TriadUtility::getWorldTransform(document, node, world);
    const bvxsg::BBox moved = bvxsgutils::BBoxUtils::transform(world, box);
    float radius = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(moved, centre, radius);
    return true;
}

// Without a valid model box the radius is 1 and the centre keeps the caller's value, so it should
// be initialised beforehand.
void modelSphere(const DocumentPtr& document, Vec3& centre, float& radius)
{
    radius = 1.0f;
    const bvxsg::BBox box = bvxglutils::TriadUtility::getRootBounds(document);
    if (box.valid)
        bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
}

} // namespace bvxsection
