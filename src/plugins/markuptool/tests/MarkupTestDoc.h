// A document with the tables the markup tool reads, for tests that need no drawing: a cube of
// 0..0.1 m under the root node, a camera looking down -z at it (400 x 300 pixels), and the
// measure and markup tables. Also a note dialog that answers as a test tells it.
#pragma once

#include "MarkupFields.h"
#include "NotePrompts.h"

#include "data/BBox.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCView.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/DocumentBuilder.h"

#include <deque>
#include <memory>

namespace markuptest {

typedef bvxmath::Tuple<float, 3> V3;

// Answers every dialog with the next queued answer (Cancel when none is queued) and records
// what it was opened with.
class ScriptedDialog : public bvxmarkup::INoteDialog
{
public:
    bool show(const bvxmarkup::NoteDialogRequest& request, bvxmarkup::NoteDialogAnswer& answer) override
    {
        requests.push_back(request);
        if (answers.empty())
            return false;
        const bool ok = answers.front().first;
        answer = answers.front().second;
        answers.pop_front();
        return ok;
    }
    void ok(const std::wstring& text, const std::wstring& name = L"N", const std::wstring& size = L"8",
            bvxmath::Tuple<float, 4> colour = bvxmath::Tuple<float, 4>(0, 0, 0, 1))
    {
        bvxmarkup::NoteDialogAnswer a;
        a.text = text;
        a.name = name;
        a.fontSize = size;
        a.colour = colour;
        answers.push_back({true, a});
    }
    void cancel() { answers.push_back({false, bvxmarkup::NoteDialogAnswer()}); }

    std::deque<std::pair<bool, bvxmarkup::NoteDialogAnswer>> answers;
    std::vector<bvxmarkup::NoteDialogRequest> requests;
};

struct Doc
{
    std::shared_ptr<bvx::DocumentImpl> doc;
    bvxtest::TestDocument td;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCMarkup> markup;
    std::shared_ptr<bvxgl::SCMeasure> measure;
    int root = -1, part = -1, front = -1, edge = -1;
};

inline bvxsg::BBox cubeBox(float size = 0.1f)
{
    bvxsg::BBox b;
    b.min = V3(0, 0, 0);
    b.max = V3(size, size, size);
    b.valid = true;
    return b;
}

// form: where the cube's geometry goes; size: its edge.
inline Doc makeDoc(bvxtest::GeometryForm form = bvxtest::GeometryForm::Records, int width = 400, int height = 300,
                   float s = 0.1f)
{
    Doc d;
    bvxtest::DocumentBuilder b(form);
    d.root = b.addNode(L"Root");
    b.setBox(d.root, V3(0, 0, 0), V3(s, s, s));
    d.part = b.addNode(L"Cube", d.root);
    b.setBox(d.part, V3(0, 0, 0), V3(s, s, s));
    d.front = b.addPlanarFace(d.part, V3(0, 0, s), V3(0, 0, 1));
    b.addTriangleStrip(d.part, {V3(0, 0, s), V3(s, 0, s), V3(0, s, s), V3(s, s, s)}, d.front,
                       b.addMaterial(0.6f, 0.6f, 0.6f));
    d.edge = b.addEdge(d.part, d.front);
    b.addPolyline(d.part, {V3(0, s, s), V3(s, s, s)}, d.edge, b.addLineMaterial(0, 0, 0));
    d.td = b.build();
    d.td.info->setFile(L"/models/cube.step");
    d.doc = std::make_shared<bvx::DocumentImpl>();
    for (const auto& entry : d.td.schemas)
        d.doc->setSchema(entry.first, entry.second);
    if (d.td.scene)
        bvxsgutils::DataTools::populateRuntime(d.td.scene, d.td.topo, d.td.pmi, d.td.rt, d.td.info->rootNode, -1);
    else
        bvxsgutils::DataTools::populateRuntime(d.td.res, d.td.topo, d.td.pmi, d.td.rt, d.td.info->rootNode, -1);
    d.renderer = std::make_shared<bvxgl::SCRenderer>();
    d.renderer->camera = std::make_shared<bvxgl::Camera>();
    V3 centre;
    float radius = 1.0f;
    bvxsgutils::BBoxUtils::getSphere(cubeBox(s), centre, radius);
    bvxgl::CameraHelper::init(centre, radius, d.renderer->camera);
    bvxgl::CameraHelper::setViewport(static_cast<unsigned>(width), static_cast<unsigned>(height), d.renderer->camera);
    bvxgl::CameraHelper::lookAt(cubeBox(s), d.renderer->camera);
    d.doc->setSchema(d.renderer->type(), d.renderer);
    d.markup = std::make_shared<bvxgl::SCMarkup>();
    d.doc->setSchema(d.markup->type(), d.markup);
    d.measure = std::make_shared<bvxgl::SCMeasure>();
    d.doc->setSchema(d.measure->type(), d.measure);
    return d;
}

} // namespace markuptest
