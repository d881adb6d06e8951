// For the GD&T entity and sketch tests: dialogs that answer as a test tells them, the frame an
// entity is drawn in on the test cube's top face, and what an entity filed read back from
// either geometry form.
#pragma once

#include "MarkupTestDoc.h"

#include "GdtDialogLogic.h"
#include "MarkupEntities.h"
#include "MarkupGeometry.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/VertexInfo.h"
#include "math/MatrixUtils.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"

#include <deque>
#include <string>
#include <vector>

namespace markuptest {

// Answers each dialog with the next queued answer of its kind (Cancel when none is queued)
// and counts how often each was opened.
class ScriptedGdtDialogs : public bvxmarkup::IGdtDialogs
{
public:
    bool datumFeature(const bvxmarkup::DialogPoint&, const bvxmarkup::DialogLimits&,
                      bvxmarkup::DatumFeatureAnswer& answer) override
    {
        ++opened;
        return next(features, answer);
    }
    bool datumTarget(const bvxmarkup::DialogPoint&, const bvxmarkup::DialogLimits&,
                     bvxmarkup::DatumTargetAnswer& answer) override
    {
        ++opened;
        return next(targets, answer);
    }
    bool gtol(const bvxmarkup::DialogPoint&, const bvxmarkup::DialogLimits&, const std::wstring& name,
              bvxmarkup::GtolAnswer& answer) override
    {
        ++opened;
        gtolNames.push_back(name);
        return next(frames, answer);
    }

    void feature(const std::wstring& letter, const std::wstring& name)
    {
        bvxmarkup::DatumFeatureAnswer a;
        a.letter = letter;
        a.name = name;
        features.push_back(a);
    }
    void target(const std::wstring& text, const std::wstring& letter)
    {
        bvxmarkup::DatumTargetAnswer a;
        a.text = text;
        a.letter = letter;
        a.name = L"Datum_Tag_" + letter;
        targets.push_back(a);
    }
    void frame(const std::wstring& text, const std::wstring& size = L"10", const std::wstring& name = L"F")
    {
        bvxmarkup::GtolAnswer a;
        a.text = text;
        a.fontSize = size;
        a.name = name;
        frames.push_back(a);
    }

    int opened = 0;
    std::vector<std::wstring> gtolNames;
    std::deque<bvxmarkup::DatumFeatureAnswer> features;
    std::deque<bvxmarkup::DatumTargetAnswer> targets;
    std::deque<bvxmarkup::GtolAnswer> frames;

private:
    template <class A> static bool next(std::deque<A>& queue, A& answer)
    {
        if (queue.empty())
            return false;
        answer = queue.front();
        queue.pop_front();
        return true;
    }
};

// An entity's frame on the top face of the cube of edge s: anchor in the face's middle, the
// plane of the face, and the screen axes there.
struct Frame
{
    V3 anchor;
    bvxmath::Tuple<float, 4> plane;
    V3 x, y;
    // The placement of a first text at p.
    bvxmath::Tuple<float, 16> at(const V3& p) const
    {
        using namespace bvxglutils::vec;
        auto m = bvxmath::MatrixUtils::createRotation(x, y, cross(x, y));
        m[12] = p[0], m[13] = p[1], m[14] = p[2];
        return m;
    }
};

inline Frame topFrame(const Doc& d, float s)
{
    Frame f;
    f.anchor = V3(s / 2, s / 2, s);
    f.plane = bvxmath::Tuple<float, 4>(0, 0, 1, -s);
    bvxmarkup::computeScreenAlignedAxes(V3(0, 0, 1), f.anchor, d.renderer->camera, f.x, f.y);
    return f;
}

// The view pixel (y from the top) that shows a world point.
inline void pixelOf(const Doc& d, const V3& world, int& x, int& y)
{
    const V3 w = bvxglutils::MeasureUtils::screenPoint(world, d.renderer->camera);
    x = static_cast<int>(w[0] + 0.5f);
    y = static_cast<int>(d.renderer->camera->height() - w[1] + 0.5f);
}

// What PMI key k draws, read back from the form its document holds: its texts and its
// polyline's runs (empty runs left out).
struct Filed
{
    std::vector<bvxsg::Text> texts;
    std::vector<std::vector<V3>> runs;
};

inline const std::vector<int>& childrenOf(const bvxsg::Hierarchy& h, int k)
{
    static const std::vector<int> none;
    return k >= 0 && k < h.size() ? h.getValue(k) : none;
}

inline Filed filedOf(const Doc& d, int k)
{
    Filed f;
    for (int t : childrenOf(d.td.pmi->pmiTexts, k))
        f.texts.push_back(d.td.scene ? d.td.scene->texts.getValue(t) : d.td.res->texts.getValue(t));
    for (int q : childrenOf(d.td.pmi->pmiPolylines, k)) {
        if (d.td.scene) {
            const auto& line = *d.td.scene->polylines.getValue(q);
            for (std::size_t j = 0; j + 1 < line.starts.size(); ++j)
                if (line.starts[j + 1] > line.starts[j])
                    f.runs.emplace_back(line.points.begin() + line.starts[j], line.points.begin() + line.starts[j + 1]);
            continue;
        }
        const auto& res = *d.td.res;
        const bvxsg::PrimitiveInfo& p = res.polylinePrimitives.getValue(q);
        if (p.count == 0)
            continue;
        const int ib = res.polylineIndexBuffer.getValue(q);
        const auto& indices = *res.indexBuffers.getValue(ib);
        const auto& vertices = *res.vertexBuffers.getValue(res.indexBufferVertices.getValue(ib));
        std::vector<V3> run;
        for (int n = p.first; n < p.first + p.count; ++n) {
            const int v = indices.data[static_cast<std::size_t>(n)];
            run.push_back(V3(vertices.data[3 * v], vertices.data[3 * v + 1], vertices.data[3 * v + 2]));
        }
        f.runs.push_back(run);
    }
    return f;
}

inline const char* formName(bvxtest::GeometryForm form)
{
    return form == bvxtest::GeometryForm::Records ? "strip data" : "list data";
}

} // namespace markuptest
