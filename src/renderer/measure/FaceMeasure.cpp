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

FaceMeasure::FaceMeasure(std::shared_ptr<IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                         std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<Font> font,
                         std::shared_ptr<MeasureRT> result, Vec3 point, Vec3 normal)
    : Measure(std::move(factory), std::move(document), std::move(updater), std::move(font)),
      m_result(std::move(result)), m_point(point), m_normal(normal)
{
}

FaceMeasure::FaceMeasure(const FaceMeasure&) = default;
FaceMeasure& FaceMeasure::operator=(const FaceMeasure&) = default;
FaceMeasure::~FaceMeasure() = default;

void FaceMeasure::measure(int x, int y, bool preview)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    if (!m_result || !measure || !measure->m_settings)
        return;
    const float area = m_result->value;
    const Sizes s = sizes(false);
    Vec3 hit;
    if (!pointerHit(x, y, m_result->plane, hit))
        return;
    const Matrix A = getAnnoPlaneMatrix(hit - m_point, m_normal);

    const auto unit = static_cast<bvxsg::SCInfo::UNITS>(measure->m_settings->lengthUnit);
    std::wstring label = L"A ~";
    if (saveMode() == SAVE_MEASURE) {
        const double f = bvxsgutils::InfoUtils::getMeterToUnitFactor(unit);
        label += measuretext::number(f * area * f, decimals(),
                                     bvxsgutils::InfoUtils::getUnitName(unit) + L"\u00B2");
    } else {
        auto info = get<bvxsg::SCInfo>(bvxsg::SID_INFO);
        const double f =
            bvxsgutils::InfoUtils::getMeterToUnitFactor(info ? info->units : bvxsg::SCInfo::UNIT_METER);
        label += measuretext::value(f * area * f, decimals());
    }
    const Vec3 end = leaderAndLabel(m_result, m_point, hit, label, A, s.label);

    if (preview) {
        showPreview(m_result, false);
        return;
    }
    const Entity entity = firstSelected();
    arrowHead(end, m_point, m_result, s.zoom);
    m_result->points.push_back(m_point);
    m_result->points.push_back(m_normal);
    // The area tool counts its own usage event.
    if (saveMode() == SAVE_MEASURE && !isStored(entity))
        storeResult(m_result, nullptr);
    markupResult(m_result, entity);
    releasePreview();
}

} // namespace bvxgl
