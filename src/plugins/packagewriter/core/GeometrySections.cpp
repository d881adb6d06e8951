#include "plugins/packagewriter/core/GeometrySections.h"

#include "data/Polyline.h"
#include "data/RuntimeRecords.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"
#include "datatools/MaterialUtils.h"
#include "plugins/packagewriter/core/ColumnAccess.h"
#include "plugins/packagewriter/core/MeshSections.h"
#include "plugins/packagewriter/core/SkipLog.h"

namespace bvxpkg {

namespace {

void writeMaterial(RecordStream& out, const bvxsg::MMaterial& m)
{
    out.colour(m.ambient);
    out.colour(m.diffuse);
    out.colour(m.specular);
    out.colour(m.emission);
    out.f32(m.shininess);
}

template <typename T> const T* entry(const bvxsg::Container<int, T>& column, int key)
{
    return key >= 0 && key < column.size() ? &column.getValue(key) : nullptr;
}

} // namespace

void writeMaterialRecords(RecordStream& out, const bvxsg::Container<int, bvxsg::MMaterial>& materials,
                          const bvxsg::AppearanceRT& appearances)
{
    bvxsg::MMaterial fallback;
    bvxsgutils::MaterialUtils::setDefault(&fallback);
    const int r = appearances.materials.size();
    out.i32(r);
    for (int i = 0; i < r; ++i) {
        const int k = appearances.materials.getValue(i);
        const bvxsg::MMaterial* m = entry(materials, k);
        if (!m && k != -1)
            logSkip("appearance %d names material %d outside its column; the default is written", i, k);
        writeMaterial(out, m ? *m : fallback);
    }
}

void writeMatTexMapRecords(RecordStream& out, const bvxsg::AppearanceRT& appearances)
{
    const int r = appearances.materials.size();
    out.i32(r);
    for (int i = 0; i < r; ++i)
        out.i32(entryOr(appearances.textures, i, -1));
}

void writePlMaterialRecords(RecordStream& out, const bvxsg::Container<int, int>& polylineMaterial,
                            const bvxsg::Container<int, bvxsg::PLMaterial>& plMaterials, int lastPolylineKey)
{
    const bvxmath::Tuple<float, 4> black(0.0f, 0.0f, 0.0f, 1.0f);
    const int p = lastPolylineKey + 1 > 0 ? lastPolylineKey + 1 : 0;
    out.i32(p);
    for (int i = 0; i < p; ++i) {
        const bvxsg::PLMaterial* m = entry(plMaterials, entryOr(polylineMaterial, i, -1));
        out.colour(m ? m->color : black);
    }
}

void writeUnqPlMaterialRecords(RecordStream& out, const bvxsg::Container<int, bvxsg::PLMaterial>& plMaterials)
{
    out.i32(plMaterials.size());
    for (const bvxsg::PLMaterial& m : plMaterials)
        out.colour(m.color);
}

void writePolylineRecords(RecordStream& out, const PolylineColumn& polylines)
{
    static const bvxsg::Polyline none;
    writeOffsetTable(out, polylines.size(), [&](int i) {
        const bvxsg::Polyline& p = polylines.getValue(i) ? *polylines.getValue(i) : none;
        out.i32(static_cast<std::int32_t>(p.points.size()));
        out.bytes(p.points.data(), p.points.size() * sizeof(bvxmath::Tuple<float, 3>));
        out.ints(p.starts);
        return true;
    });
}

void writePolylineTypeWords(RecordStream& out, const PolylineColumn& polylines,
                            const bvxsg::SCSceneTopo& topo, const bvxsg::SCPmi* pmi)
{
    FlagTable words(out, polylines.size(), TYPE_MODEL);
    if (pmi)
        for (int p = 0; p < pmi->pmis.size(); ++p)
            for (int k : listOf(pmi->pmiPolylines, p))
                words.set(k, TYPE_PMI, "PMI polyline");
    for (int c = 0; c < topo.curves.size(); ++c)
        for (int k : listOf(topo.curvePolylines, c))
            words.set(k, TYPE_CURVE, "curve polyline");
}

void writeTransformRecords(RecordStream& out, const bvxsg::Container<int, bvxsg::Transform>& transforms,
                           const bvxsg::Container<int, int>& nodeTransform)
{
    const bvxsg::Transform identity;
    out.i32(nodeTransform.size());
    for (int i = 0; i < nodeTransform.size(); ++i) {
        const bvxsg::Transform* t = entry(transforms, nodeTransform.getValue(i));
        out.mat4(t ? t->matrix : identity.matrix);
        const std::uint8_t flag[4] = {static_cast<std::uint8_t>(t && t->isSet ? 1 : 0), 0, 0, 0};
        out.bytes(flag, sizeof flag);
    }
}

void writeBBoxRecords(RecordStream& out, const bvxsg::BBox& modelBox,
                      const bvxsg::Container<int, bvxsg::BBox>& boxes,
                      const bvxsg::Container<int, int>& nodeBox)
{
    const bvxsg::BBox empty;
    out.i32(nodeBox.size());
    for (int i = 0; i < nodeBox.size(); ++i) {
        const bvxsg::BBox* b = i == 0 ? &modelBox : entry(boxes, nodeBox.getValue(i));
        out.vec3(b ? b->min : empty.min);
        out.vec3(b ? b->max : empty.max);
    }
}

void writePointRecords(RecordStream& out, const bvxsg::Container<int, bvxmath::Tuple<float, 3>>& points)
{
    out.i32(points.size());
    for (const auto& p : points)
        out.vec3(p);
}

void writeListOfLists(RecordStream& out, const bvxsg::Hierarchy& lists)
{
    out.i32(lists.size());
    for (const auto& l : lists)
        out.ints(l);
}

Section writeMaterials(const std::wstring& folder, const bvxsg::Container<int, bvxsg::MMaterial>& materials,
                       const bvxsg::AppearanceRT& appearances, bool)
{
    return writeSection(folder, L"materials",
                        [&](RecordStream& out) { writeMaterialRecords(out, materials, appearances); });
}

Section writeMatTexMap(const std::wstring& folder, const bvxsg::AppearanceRT& appearances)
{
    return writeSection(folder, L"mattexmap",
                        [&](RecordStream& out) { writeMatTexMapRecords(out, appearances); });
}

Section writePlMaterials(const std::wstring& folder, const bvxsg::Container<int, int>& polylineMaterial,
                         const bvxsg::Container<int, bvxsg::PLMaterial>& plMaterials, int lastPolylineKey)
{
    return writeSection(folder, L"plmaterials", [&](RecordStream& out) {
        writePlMaterialRecords(out, polylineMaterial, plMaterials, lastPolylineKey);
    });
}

Section writeUnqPlMaterials(const std::wstring& folder,
                            const bvxsg::Container<int, bvxsg::PLMaterial>& plMaterials)
{
    return writeSection(folder, L"unqplmaterials",
                        [&](RecordStream& out) { writeUnqPlMaterialRecords(out, plMaterials); });
}

Section writePolylines(const std::wstring& folder, const PolylineColumn& polylines)
{
    return writeSection(folder, L"polylines",
                        [&](RecordStream& out) { writePolylineRecords(out, polylines); });
}

Section writePolylineTypes(const std::wstring& folder, const PolylineColumn& polylines,
                           const bvxsg::SCSceneTopo& topo, const bvxsg::SCPmi* pmi)
{
    return writeSection(folder, L"polylinetypes",
                        [&](RecordStream& out) { writePolylineTypeWords(out, polylines, topo, pmi); });
}

Section writeTransforms(const std::wstring& folder, const bvxsg::Container<int, bvxsg::Transform>& transforms,
                        const bvxsg::Container<int, int>& nodeTransform)
{
    return writeSection(folder, L"transforms",
                        [&](RecordStream& out) { writeTransformRecords(out, transforms, nodeTransform); });
}

Section writeBBoxes(const std::wstring& folder, const bvxsg::BBox& modelBox,
                    const bvxsg::Container<int, bvxsg::BBox>& boxes,
                    const bvxsg::Container<int, int>& nodeBox)
{
    return writeSection(folder, L"bboxes",
                        [&](RecordStream& out) { writeBBoxRecords(out, modelBox, boxes, nodeBox); });
}

Section writePoints(const std::wstring& folder, const bvxsg::Container<int, bvxmath::Tuple<float, 3>>& points)
{
    return writeSection(folder, L"points", [&](RecordStream& out) { writePointRecords(out, points); });
}

Section writeNodePoints(const std::wstring& folder, const bvxsg::Hierarchy& nodePoints)
{
    return writeSection(folder, L"nodePoints", [&](RecordStream& out) { writeListOfLists(out, nodePoints); });
}

} // namespace bvxpkg
