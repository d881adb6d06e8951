#include "FaceSelector.h"

#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/SelectionUtils.h"
#include "framework/SchemaOf.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/SCRenderer.h"

#include <algorithm>

namespace bvxsection {

namespace {

// A key of a row column, -1 when the row has none (or the column is shorter).
int rowKey(const bvxsg::Container<int, int>& column, int row)
{
    return row >= 0 && row < column.size() ? column.getValue(row) : -1;
}

} // namespace

void FaceSelector::apply(unsigned int, const bvxgl::FilterResult& result)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (!rt)
        return;
    bvxsgutils::SelectionUtils::merge(rt);
    rt->selection.clear();
    if (const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document))
        renderer->clipPlanePicked = false;

    const auto& picks = result.meshes;
    const auto faceOf = [&](int row) { return rowKey(rt->mesh.rowKeys3, row); };
    const auto pmiOf = [&](int row) { return rowKey(rt->mesh.rowKeys2, row); };
    const auto planar = [&](int face) {
        return topo && face >= 0 && face < topo->faces.size() && topo->faces.getValue(face).planar;
    };
    const auto shown = [&](int key) {
        return key >= 0 && key < static_cast<int>(rt->visibility.pmiVisible.size()) && rt->visibility.pmiVisible[size_t(key)];
    };
    std::vector<int> chosen;
    const auto add = [&](int row) {
        if (std::find(chosen.begin(), chosen.end(), row) == chosen.end())
            chosen.push_back(row);
    };
    if (m_flags == BOTH) {
        for (int row : picks) {
            const int face = faceOf(row);
            if (face >= 0) {
                if (planar(face)) {
                    add(row);
                    break;
                }
                continue;
            }
            // A pick without a face: the first pick that draws PMI, when that PMI is shown
            // (added once however many such picks there are).
            const auto withPmi = std::find_if(picks.begin(), picks.end(), [&](int r) { return pmiOf(r) >= 0; });
            if (withPmi != picks.end() && shown(pmiOf(*withPmi)))
                add(*withPmi);
        }
    } else if (m_flags == PLANAR_FACES) {
        const auto it = std::find_if(picks.begin(), picks.end(), [&](int r) { return planar(faceOf(r)); });
        if (it != picks.end())
            add(*it);
    } else if (m_flags == REFERENCE_PLANES) {
        const auto it = std::find_if(picks.begin(), picks.end(), [&](int r) { return pmiOf(r) >= 0; });
        if (it != picks.end())
            add(*it);
    }
    for (int row : chosen)
        rt->selection.meshRows.insert(row);
    bvxsgutils::SelectionUtils::seperate(pmi, rt, m_flags);
}

} // namespace bvxsection
