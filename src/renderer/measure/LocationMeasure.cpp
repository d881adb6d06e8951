#include "renderer/measure/MeasureKinds.h"

#include "renderer/measure/MeasureText.h"

#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "datatools/InfoUtils.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendertools/VecOps.h"

namespace bvxgl {

using namespace bvxglutils::vec;

LocationMeasure::LocationMeasure(std::shared_ptr<IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                                 std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<Font> font,
                                 std::shared_ptr<MeasureRT> result)
    : Measure(std::move(factory), std::move(document), std::move(updater), std::move(font)),
      m_result(std::move(result))
{
}

LocationMeasure::LocationMeasure(const LocationMeasure&) = default;
LocationMeasure& LocationMeasure::operator=(const LocationMeasure&) = default;
LocationMeasure::~LocationMeasure() = default;

void LocationMeasure::measure(int x, int y, bool preview)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    if (!m_result || !measure || !measure->m_settings || m_result->points.empty())
        return;
    const Vec3 P = m_result->points.front();
    const Sizes s = sizes(false);
    const Plane plane = measure->plane;
    Vec3 hit;
    if (!pointerHit(x, y, plane, hit))
        return;
    const Matrix A = getAnnoPlaneMatrix(hit - P, Vec3(plane[0], plane[1], plane[2]));

    const auto unit = static_cast<bvxsg::SCInfo::UNITS>(measure->m_settings->lengthUnit);
    const float f = bvxsgutils::InfoUtils::getMeterToUnitFactor(unit);
    const int n = decimals();
    const std::wstring label = L"(" + measuretext::value(P[0] * f, n) + L", " +
        measuretext::value(P[1] * f, n) + L", " + measuretext::value(P[2] * f, n) + L") " +
        bvxsgutils::InfoUtils::getUnitName(unit);
    const Vec3 end = leaderAndLabel(m_result, P, hit, label, A, s.label);
    arrowHead(end, P, m_result, s.zoom);

    if (preview) {
        showPreview(m_result, true);
        return;
    }
    const bool selected = measure->m_selected.size() > 0;
    const Entity entity = firstSelected();
    m_result->plane = measure->plane;
    // A stored location re-measured without a new pick is stored already.
    const bool rebuilt = measure->m_pickedPoints.empty() && isStored(selected ? entity : Entity());
    if (saveMode() == SAVE_MEASURE && !rebuilt)
        storeResult(m_result, L"linearmeasure");
    markupResult(m_result, entity);
    releasePreview();
}

} // namespace bvxgl
