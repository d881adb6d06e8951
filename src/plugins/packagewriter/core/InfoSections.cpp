#include "plugins/packagewriter/core/InfoSections.h"

#include "data/NULLDeleter.h"
#include "data/PMIRecords.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "datatools/ChildNodeFinder.h"
#include "datatools/NodeUtils.h"
#include "datatools/ParentNodeFinder.h"
#include "plugins/meshformats/TextFormat.h"
#include "plugins/packagewriter/core/ColumnAccess.h"
#include "plugins/packagewriter/core/GeometrySections.h"

#include <algorithm>
#include <cwchar>

namespace bvxpkg {

namespace {

void wideText(RecordStream& out, const wchar_t* text) { out.text(text, text ? std::wcslen(text) : 0); }

template <typename Finder> void walk(const bvxsg::Hierarchy& tree, int start, Finder& finder)
{
    bvxsgutils::NodeUtils::visit(tree, start, bvxsg::borrowed(finder));
}

void pathTo(const bvxsg::Hierarchy& tree, int target, std::vector<int>& out)
{
    bvxsgutils::ParentNodeFinder finder(out, target, true);
    walk(tree, 0, finder);
}

void below(const bvxsg::Hierarchy& tree, int start, std::vector<int>& out)
{
    bvxsgutils::ChildNodeFinder finder(out, start, false);
    walk(tree, start, finder);
}

} // namespace

void writeAttributeRecords(RecordStream& out, const bvxsg::SCAttributes& attributes)
{
    out.i32(attributes.attributes.size());
    for (const auto& a : attributes.attributes) {
        wideText(out, a ? a->key() : nullptr);
        wideText(out, a ? a->get().get() : nullptr);
    }
}

void writePropertyRecords(RecordStream& out, const bvxsg::SCInfo* info, const bvxmath::Tuple<float, 16>& home,
                          bool mobile2Format)
{
    const auto number = [](long long v) {
        std::string s;
        bvxmesh::appendInt(s, v);
        return s;
    };
    std::string matrix;
    for (unsigned char i = 0; i < 16; ++i) {
        if (i)
            matrix += ',';
        bvxmesh::appendFixed(matrix, home[i], 6);
    }
    const std::pair<std::string, std::string> pairs[] = {
        {"Fileversion", mobile2Format ? "2.0" : "1.0"},
        {"owner", number(info ? info->owner : 0)},
        {"company", "Halvering Ltd"},
        {"native", number(info ? info->viewCode : -1)},
        {"unit", number(info ? static_cast<int>(info->units) : 0)},
        {"home", matrix},
    };
    out.i32(6);
    for (const auto& p : pairs) {
        out.text(p.first);
        out.text(p.second);
    }
}

void writeBomRecords(RecordStream& out, const std::vector<std::wstring>& names,
                     const std::vector<std::vector<int>>& nodeLists, const PackageNodes& nodes)
{
    static const std::vector<int> none;
    out.i32(static_cast<std::int32_t>(names.size()));
    for (std::size_t r = 0; r < names.size(); ++r) {
        out.text(names[r]);
        const std::vector<int>& row = r < nodeLists.size() ? nodeLists[r] : none;
        out.ints(nodes.coincide ? row : nodes.map.exportKeys(row));
    }
}

void writeMvNameRecords(RecordStream& out, const bvxsg::SCPmi& pmi)
{
    out.i32(pmi.views.size());
    for (const auto& v : pmi.views)
        wideText(out, v ? v->name() : nullptr);
}

void writeMvCameraRecords(RecordStream& out, const bvxsg::SCPmi& pmi, const bvxmath::Tuple<float, 16>& home,
                          const PackageNodes& nodes)
{
    const int n = pmi.views.size();
    out.i32(n);
    for (int v = 0; v < n; ++v) {
        const std::shared_ptr<bvxsg::View>& view = pmi.views.getValue(v);
        out.i32(nodes.map.firstExportKey(entryOr(pmi.viewNode, v, -1)));
        const bool camera = view && view->viewFlag != 0;
        out.boolean(camera);
        if (camera) {
            out.vec3(view->cameraPoint1);
            out.vec3(view->cameraPoint2);
            out.vec3(view->up);
        } else {
            out.mat4(home);
        }
    }
}

void writeMvNodeRecords(RecordStream& out, const bvxsg::SCPmi& pmi, const bvxsg::SCSceneTopo& topo,
                        const PackageNodes& nodes)
{
    const bvxsg::Hierarchy& tree = topo.nodeTree;
    const int n = pmi.views.size();
    out.i32(n);
    std::vector<int> keys;
    for (int v = 0; v < n; ++v) {
        keys.clear();
        const std::vector<int> owners = nodes.map.exportKeys({entryOr(pmi.viewNode, v, -1)});
        for (int o : owners)
            pathTo(tree, o, keys);
        const std::vector<int>& shown = listOf(pmi.viewNodes, v);
        if (shown.empty()) {
            for (int o : owners)
                below(tree, o, keys);
        } else {
            for (int p : nodes.map.exportKeys(shown)) {
                pathTo(tree, p, keys);
                below(tree, p, keys);
            }
        }
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        out.ints(keys);
    }
}

void writeSectionRecords(RecordStream& out, const bvxsg::SCPmi& pmi)
{
    const bvxsg::Section none;
    out.i32(pmi.sections.size());
    for (const auto& s : pmi.sections) {
        out.vec3(s ? s->planePoint : none.planePoint);
        out.vec3(s ? s->planeNormal : none.planeNormal);
    }
}

void writeMvSectionRecords(RecordStream& out, const bvxsg::SCPmi& pmi)
{
    writeListOfLists(out, pmi.viewLists2);
}

void writeMvPolylineRecords(RecordStream& out, const bvxsg::SCPmi& pmi)
{
    out.i32(pmi.viewPmis.size());
    std::vector<int> keys;
    for (const auto& shown : pmi.viewPmis) {
        keys.clear();
        for (int p : shown) {
            const std::vector<int>& lines = listOf(pmi.pmiPolylines, p);
            keys.insert(keys.end(), lines.begin(), lines.end());
        }
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        out.ints(keys);
    }
}

Section writeAttributes(const std::wstring& folder, const bvxsg::SCAttributes& attributes)
{
    return writeSection(folder, L"attributes",
                        [&](RecordStream& out) { writeAttributeRecords(out, attributes); });
}

Section writeProperty(const std::wstring& folder, const bvxsg::SCInfo* info,
                      const bvxmath::Tuple<float, 16>& home, bool mobile2Format)
{
    return writeSection(folder, L"property",
                        [&](RecordStream& out) { writePropertyRecords(out, info, home, mobile2Format); });
}

Section writeBom(const std::wstring& folder, std::vector<std::wstring> names,
                 std::vector<std::vector<int>> nodeLists, const PackageNodes& nodes)
{
    return writeSection(folder, L"bom",
                        [&](RecordStream& out) { writeBomRecords(out, names, nodeLists, nodes); });
}

Section writeMvNames(const std::wstring& folder, const bvxsg::SCPmi& pmi)
{
    return writeSection(folder, L"mvnames", [&](RecordStream& out) { writeMvNameRecords(out, pmi); });
}

Section writeMvCameras(const std::wstring& folder, const bvxsg::SCPmi& pmi,
                       const bvxmath::Tuple<float, 16>& home, const PackageNodes& nodes)
{
    return writeSection(folder, L"mvcameras",
                        [&](RecordStream& out) { writeMvCameraRecords(out, pmi, home, nodes); });
}

Section writeMvNodes(const std::wstring& folder, const bvxsg::SCPmi& pmi, const bvxsg::SCSceneTopo& topo,
                     const PackageNodes& nodes)
{
    return writeSection(folder, L"mvnodes",
                        [&](RecordStream& out) { writeMvNodeRecords(out, pmi, topo, nodes); });
}

Section writeSections(const std::wstring& folder, const bvxsg::SCPmi& pmi)
{
    return writeSection(folder, L"sections", [&](RecordStream& out) { writeSectionRecords(out, pmi); });
}

Section writeMvSections(const std::wstring& folder, const bvxsg::SCPmi& pmi)
{
    return writeSection(folder, L"mvsections", [&](RecordStream& out) { writeMvSectionRecords(out, pmi); });
}

Section writeMvPolylines(const std::wstring& folder, const bvxsg::SCPmi& pmi)
{
    return writeSection(folder, L"mvpolylines", [&](RecordStream& out) { writeMvPolylineRecords(out, pmi); });
}

} // namespace bvxpkg
