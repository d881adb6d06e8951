#include "renderer/measure/MeasureKinds.h"

#include "renderer/measure/MeasureText.h"

#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "datatools/InfoUtils.h"
#include "datatools/ResourceLoader.h"
#include "math/TupleEqualTo.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendertools/VecOps.h"

namespace bvxgl {

using namespace bvxglutils::vec;

TapeMeasure::TapeMeasure(std::shared_ptr<IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                         std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<Font> font,
                         std::shared_ptr<MeasureRT> result, Vec3 start)
    : Measure(std::move(factory), std::move(document), std::move(updater), std::move(font)),
      m_result(std::move(result)), m_start(start)
{
}

TapeMeasure::TapeMeasure(const TapeMeasure&) = default;
TapeMeasure& TapeMeasure::operator=(const TapeMeasure&) = default;
TapeMeasure::~TapeMeasure() = default;

std::wstring TapeMeasure::getTotalLength() const
{
    const std::wstring code = bvxsgutils::ResourceLoader::getCurrentLocaleID();
    if (code == L"fr")
        return L"Longueur totale ~";
    if (code == L"de")
        return L"Gesamtl\u00E4nge ~";
    if (code == L"ja")
        return L"\u5168\u9577\u301C";
    if (code == L"ko")
        return L"\uCD1D \uAE38\uC774\u301C";
    if (code == L"zh")
        return L"\u603B\u957F\u5EA6 ~";
    return L"Total Length ~";
}

void TapeMeasure::measure(int x, int y, bool preview)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    if (!m_result || !measure || !measure->m_settings)
        return;
    const Plane plane = m_result->plane;
    const Sizes s = sizes(true);
    Vec3 hit, rayDirection;
    if (!pointerHit(x, y, plane, hit, &rayDirection))
        return;
    const Vec3 d = normalized(hit - m_start);
    Vec3 n(plane[0], plane[1], plane[2]);
    if (bvxmath::TupleEqualTo<float, 3>(0.001f)(d, n))
        n = rayDirection;

    const auto unit = static_cast<bvxsg::SCInfo::UNITS>(measure->m_settings->lengthUnit);
    std::wstring label = getTotalLength();
    if (saveMode() == SAVE_MEASURE) {
        label += measuretext::number(m_result->value * bvxsgutils::InfoUtils::getMeterToUnitFactor(unit),
                                     decimals(), bvxsgutils::InfoUtils::getUnitName(unit));
    } else {
        auto info = get<bvxsg::SCInfo>(bvxsg::SID_INFO);
        label += measuretext::value(
            m_result->value *
                bvxsgutils::InfoUtils::getMeterToUnitFactor(info ? info->units : bvxsg::SCInfo::UNIT_METER),
            decimals());
    }
    if (!has2D() && s.radius > 0.0f && distance(m_start, hit) > s.radius)
        hit = m_start + d * (0.75f * s.radius);
    const Matrix A = getAnnoPlaneMatrix(hit - m_start, n);
    const Vec3 end = leaderAndLabel(m_result, m_start, hit, label, A, s.label);
    arrowHead(end, m_start, m_result, s.zoom);

    if (preview) {
        showPreview(m_result, true);
        return;
    }
    const Entity entity = firstSelected();
    if (saveMode() == SAVE_MEASURE && !isStored(entity)) {
        m_result->points.push_back(m_start);
        m_result->points.push_back(end);
        storeResult(m_result, L"tapemeasure");
    }
    markupResult(m_result, entity);
    releasePreview();
}

} // namespace bvxgl
