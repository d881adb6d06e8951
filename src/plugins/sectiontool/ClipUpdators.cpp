#include "ClipUpdators.h"

#include "SectionTriad.h"
#include "framework/SchemaOf.h"

#include "data/SCInfo.h"
#include "framework/IApplication.h"
#include "framework/SCApplication.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/Triad.h"
#include "rendertools/ClipplaneUtils.h"
#include "triadtools/TriadUtility.h"

namespace bvxsection {

using bvxmath::MatrixUtils;

bool ISceneUpdator::applyToActivePlane(const Matrix& drag)
{
    const auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    if (!clipping || !triads || !triads->triad || !info || !activeIndexValid(*clipping) ||
        clipping->activePlane >= static_cast<int>(clipping->planeMatrices.size()))
        return false;
    const float eps = info->tolerance;
    const Matrix t = MatrixUtils::createTranslation(triads->triad->position);
    // The root's own transform: the world transform of the root node.
    Matrix world = MatrixUtils::createIdentity();
    bvxglutils::TriadUtility::getWorldTransform(m_document, info->rootNode, world);
    const Matrix a = MatrixUtils::multiply(MatrixUtils::inverse(world, eps), t);
    const Matrix v = MatrixUtils::multiply(MatrixUtils::multiply(world, a),
                                           MatrixUtils::multiply(drag, MatrixUtils::inverse(a, eps)));
    if (!m_haveSphere) {
        modelSphere(m_document, m_centre, m_radius);
        m_haveSphere = true;
    }
    const size_t k = size_t(clipping->activePlane);
    const Plane moved = MatrixUtils::transformPlane(v, clipping->planes[k]);
    if (!(distance(m_centre, bvxmath::PlaneUtils::project(m_centre, moved)) < m_radius))
        return false;  // the plane would no longer cut the model
    clipping->planeMatrices[k] = MatrixUtils::multiply(v, clipping->planeMatrices[k]);
    clipping->planes[k] = moved;
    return true;
}

void ISceneUpdator::showOffset() const
{
    const auto application = bvx::schema<bvx::SCApplication>(m_document);
    if (!application || !application->application)
        return;
    std::wstring status;
    bvxglutils::ClipplaneUtils::getOffsetDist(bvx::schema<bvxgl::SCMeasure>(m_document),
                                              bvx::schema<bvxgl::SCClipping>(m_document), status);
    application->application->setStatusText(status.c_str());
}

bool ClipLinearUpdator::update(const Matrix& drag)
{
    if (!applyToActivePlane(drag))
        return false;
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    if (triads && triads->triad && (triads->triad->displayFlags & bvxgl::Triad::MOVED)) {
        triads->triad->position = MatrixUtils::transformPoint(drag, triads->triad->position);
        const size_t k = size_t(clipping->activePlane);
        if (k < clipping->values.size())
            clipping->values[k] = MatrixUtils::transformPoint(drag, clipping->values[k]);
    }
    showOffset();
    return true;
}

bool ClipAngularUpdator::update(const Matrix& drag)
{
    if (!applyToActivePlane(drag))
        return false;
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    if (triads && triads->triad && (triads->triad->displayFlags & bvxgl::Triad::MOVED)) {
        auto& t = *triads->triad;
        const int axis = t.restrictedAxis;
        if (axis >= 0 && axis < 3)
            t.arrowPlacements[axis] = MatrixUtils::multiply(drag, t.arrowPlacements[axis]);
        for (int ring = 3; ring <= 5; ++ring) {
            const bool ownAxis = axis >= 0 && ring == axis + 3;
            if (ownAxis || ring == t.markedHandle)
                continue;
            t.ringPlacements[ring - 3] = MatrixUtils::multiply(drag, t.ringPlacements[ring - 3]);
        }
        storeTriadMatrices(m_document, clipping->activePlane, true);
        const size_t k = size_t(clipping->activePlane);
        if (k < clipping->planeAxes.size())
            for (auto& a : clipping->planeAxes[k])
                a = MatrixUtils::transformVector(drag, a);
        showOffset();
    }
    return true;
}

bool ClipTriadValidator::isValid() const
{
    if (!m_document)
        return false;
    const auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    return clipping && planeAvailable(*clipping) && triads && triads->triad &&
           (triads->triad->displayFlags & bvxgl::Triad::SHOWN) != 0;
}

} // namespace bvxsection
