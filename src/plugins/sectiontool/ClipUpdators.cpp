#include "ClipUpdators.h"

#include "SectionTriad.h"
#include "framework/SchemaOf.h"

#include "data/SCInfo.h"
#include "datatools/InfoUtils.h"
#include "datatools/QuantityText.h"
#include "datatools/ResourceLoader.h"
#include "framework/IApplication.h"
#include "framework/SCApplication.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/Triad.h"
#include "rendertools/ClipplaneUtils.h"
#include "triadtools/TriadUtility.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace bvxsection {

using bvxmath::MatrixUtils;

namespace {

// The rendering tools' module, whose string table names the plane types.
constexpr const wchar_t* kRenderToolsModule = L"librendertools.so";

} // namespace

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

std::wstring planeOffsetText(const DocumentPtr& document, bool turned)
{
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    if (!clipping || !activeIndexValid(*clipping))
        return std::wstring();
    const size_t k = size_t(clipping->activePlane);
    if (k >= clipping->planePoints.size() || k >= clipping->planeMatrices.size())
        return std::wstring();
    const int type = k < clipping->planeTypes.size() ? clipping->planeTypes[k] : -1;
    std::wstring label;
    if (type >= bvxgl::SCClipping::XY && type <= bvxgl::SCClipping::SECTION)
        label = bvxsgutils::ResourceLoader::getString(kRenderToolsModule, 101u + static_cast<unsigned>(type));
    const std::wstring lead = bvxsgutils::ResourceLoader::getString(kRenderToolsModule, 105) + L" " + label;
    if (turned) {
        // The turn of the plane's transform since it was placed: the angle of its rotation part.
        const Matrix& m = clipping->planeMatrices[k];
        const float cosine = std::max(-1.0f, std::min(1.0f, (m[0] + m[5] + m[10] - 1.0f) * 0.5f));
        return lead + text(IDS_TURNED_BY) + bvxsgutils::quantity::angle(std::acos(double(cosine)), false, 2);
    }
    bvxsg::SCInfo::UNITS unit = bvxsg::SCInfo::UNIT_METER;
    if (const auto measure = bvx::schema<bvxgl::SCMeasure>(document); measure && measure->m_settings)
        unit = static_cast<bvxsg::SCInfo::UNITS>(measure->m_settings->lengthUnit);
    // The plane n.x + d = 0 moved by s along n leaves its first point at distance -s; the sign
    // is the arrow's, which the keys and a drag of the arrow move along.
    const Plane& plane = clipping->planes[k];
    float along = -bvxmath::PlaneUtils::distance(plane, clipping->planePoints[k]);
    if (dot(normalOf(plane), activeArrow(document)) < 0.0f)
        along = -along;
    const double shown = double(along) * bvxsgutils::InfoUtils::getMeterToUnitFactor(unit);
    const std::wstring number = bvxsgutils::quantity::number(shown, 2);
    return lead + bvxsgutils::ResourceLoader::getString(kRenderToolsModule, 106) +
        (number[0] == L'-' ? L"" : L"+") + number + L" " + bvxsgutils::InfoUtils::getUnitName(unit);
}

void ISceneUpdator::showOffset(bool turned) const
{
    const auto application = bvx::schema<bvx::SCApplication>(m_document);
    if (!application || !application->application)
        return;
    application->application->setStatusText(planeOffsetText(m_document, turned).c_str());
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
    showOffset(false);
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
        showOffset(true);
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
