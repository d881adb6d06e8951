// A document with the tables the touch tool reads, for tests without drawing: a box of
// 0..size under the root node (a cube of 0.1 m, or a 10 km model), a camera looking down -z at
// it (400 x 300 pixels), the application table with a fake application, the touch markup, and a
// note dialog and text measure that answer as a test tells them.
#pragma once

#include "MarkupManipulator.h"
#include "SCTouchMarkup.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCView.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "framework/SCApplication.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/FakeApplication.h"

#include <deque>
#include <memory>

namespace touchtest {

typedef bvxmath::Tuple<float, 3> V3;

struct Answer
{
    bool ok = true;
    std::wstring name;
    std::wstring description;
};

class ScriptedDialog : public bvxtouch::INoteDialog
{
public:
    bool ask(const bvxtouch::NoteDialogPlace& place, const std::wstring& proposed, std::wstring& name,
             std::wstring& description) override
    {
        places.push_back(place);
        proposals.push_back(proposed);
        if (answers.empty())
            return false;
        const Answer a = answers.front();
        answers.pop_front();
        name = a.name;
        description = a.description;
        return a.ok;
    }
    void ok(const std::wstring& description, const std::wstring& name = L"N") { answers.push_back({true, name, description}); }
    void cancel() { answers.push_back({false, L"N", L"text"}); }

    std::deque<Answer> answers;
    std::vector<std::wstring> proposals;
    std::vector<bvxtouch::NoteDialogPlace> places;
};

// Every character 10 pixels wide, every line 16 pixels high.
class FixedMeasurer : public bvxtouch::ITextMeasurer
{
public:
    void extent(const std::wstring& line, int& cx, int& cy) override
    {
        cx = 10 * static_cast<int>(line.size());
        cy = 16;
    }
};

struct Doc
{
    std::shared_ptr<bvx::DocumentImpl> doc;
    bvxtest::TestDocument td;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCStripRenderer> strip;
    std::shared_ptr<bvxgl::SCListRenderer> list;
    std::shared_ptr<bvxtouch::SCTouchMarkup> markup;
    std::shared_ptr<bvx::SCApplication> appSchema;
    std::shared_ptr<bvxtest::FakeApplication> app;
    std::shared_ptr<ScriptedDialog> dialog = std::make_shared<ScriptedDialog>();
    std::shared_ptr<FixedMeasurer> measurer = std::make_shared<FixedMeasurer>();
    int root = -1;
    float size = 0.1f;

    bvxsg::BBox box() const
    {
        bvxsg::BBox b;
        b.max = V3(size, size, size);
        b.valid = true;
        return b;
    }
    std::shared_ptr<bvxtouch::MarkupManipulator> manipulator()
    {
        return std::make_shared<bvxtouch::MarkupManipulator>(doc, app->updater, nullptr, dialog, measurer);
    }
    // The window point of a model point.
    V3 screenOf(const V3& p) const
    {
        const V3 ndc = bvxmath::MatrixUtils::transformPoint(bvxgl::CameraHelper::getModelToScreen(renderer->camera), p);
        return V3((ndc[0] + 1.0f) * 0.5f * float(renderer->camera->width()),
                  (1.0f - ndc[1]) * 0.5f * float(renderer->camera->height()), ndc[2]);
    }
};

// form: where the geometry goes; size: the box's edge in metres.
inline Doc makeDoc(bvxtest::GeometryForm form = bvxtest::GeometryForm::Records, float size = 0.1f)
{
    Doc d;
    d.size = size;
    bvxtest::DocumentBuilder b(form);
    d.root = b.addNode(L"Root");
    b.setBox(d.root, V3(0, 0, 0), V3(size, size, size));
    d.td = b.build();
    d.td.set(std::make_shared<bvxsg::SCView>());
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
    bvxsgutils::BBoxUtils::getSphere(d.box(), centre, radius);
    bvxgl::CameraHelper::init(centre, radius, d.renderer->camera);
    bvxgl::CameraHelper::setViewport(400, 300, d.renderer->camera);
    bvxgl::CameraHelper::lookAt(d.box(), d.renderer->camera);
    d.doc->setSchema(d.renderer->type(), d.renderer);
    d.strip = std::make_shared<bvxgl::SCStripRenderer>();
    d.doc->setSchema(d.strip->type(), d.strip);
    d.list = std::make_shared<bvxgl::SCListRenderer>();
    d.doc->setSchema(d.list->type(), d.list);
    d.markup = std::make_shared<bvxtouch::SCTouchMarkup>();
    d.doc->setSchema(bvxtouch::SID_TOUCH_MARKUP, d.markup);
    d.app = std::make_shared<bvxtest::FakeApplication>();
    d.app->document = d.doc;
    d.appSchema = std::make_shared<bvx::SCApplication>();
    d.appSchema->application = d.app.get();
    d.doc->setSchema(d.appSchema->type(), d.appSchema);
    return d;
}

} // namespace touchtest
