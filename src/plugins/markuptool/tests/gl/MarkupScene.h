// The markup tool on the headless context: the test document's cube (either geometry form)
// seen by a 400 x 300 camera, the manipulator with a scripted note dialog and a recording
// updater, and helpers that turn model points into window points.
#pragma once

#include "../MarkupTestDoc.h"

#include "MarkupManipulator.h"
#include "MarkupRenderer.h"

#include "data/SCTempGraphics.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/RFactory.h"
#include "rendertools/MeasureUtils.h"
#include "testsupport/gl/GLTest.h"

#include <GL/gl.h>

#include <cmath>

namespace markuptest {

class HintLog : public bvx::IUpdater
{
public:
    void addView(bvx::IView*) override {}
    void update(bvx::IHint* hint) override { codes.push_back(hint->getType()); }
    std::vector<short> codes;
};

class MarkupScene : public bvxtest::GLTest
{
public:
    static const int kW = 400;
    static const int kH = 300;

    MarkupScene() : GLTest(kW, kH) {}

    void start(bvxtest::GeometryForm form = bvxtest::GeometryForm::Records)
    {
        d = makeDoc(form, kW, kH);
        graphics = std::make_shared<bvxsg::SCTempGraphics>();
        d.doc->setSchema(graphics->type(), graphics);
        tool = std::make_shared<bvxmarkup::MarkupManipulator>(d.doc, nullptr, hints, dialog);
        tool->init();
        tool->setFilter(15);
        for (int i = 0; i < d.td.rt->mesh.rows.size(); ++i)
            if (d.td.rt->mesh.rowKeys3.getValue(i) == d.front)
                frontRow = i;
        for (int i = 0; i < d.td.rt->polyline.rows.size(); ++i)
            if (d.td.rt->polyline.rowKeys3.getValue(i) == d.edge)
                edgeRow = i;
    }

    // Window position (y from the top) of a model point.
    void window(const V3& p, int& x, int& y) const
    {
        const V3 s = bvxglutils::MeasureUtils::screenPoint(p, d.renderer->camera);
        x = static_cast<int>(std::lround(s[0]));
        y = kH - static_cast<int>(std::lround(s[1]));
    }
    bvxgl::FrameStatus click(const V3& p)
    {
        int x, y;
        window(p, x, y);
        tool->mouseButtonDown(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
        return tool->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
    }
    bvxgl::FrameStatus move(const V3& p)
    {
        int x, y;
        window(p, x, y);
        return tool->mouseMotion(0, x, y);
    }
    // What the hover pick would have found.
    void hover(int kind, int key)
    {
        bvxmarkup::fields::hoverPicks(*d.markup).clear();
        if (kind)
            bvxmarkup::fields::hoverPicks(*d.markup).insert(bvxmarkup::makePick(kind, key));
    }
    // Names every stored markup as a pick pass does; the name of markup i.
    unsigned int nameOf(std::size_t i)
    {
        bvxmarkup::fields::markupsByName(*d.markup).clear();
        unsigned int name = 0;
        for (std::size_t j = 0; j < d.markup->markups.size(); ++j) {
            bvxmarkup::fields::markupsByName(*d.markup)[0x10000000u + static_cast<unsigned>(j)] = d.markup->markups[j];
            if (j == i)
                name = 0x10000000u + static_cast<unsigned>(j);
        }
        return name;
    }
    // The stored markup i picked for dragging, the tool idle.
    void pickStored(std::size_t i)
    {
        auto& picked = bvxmarkup::fields::pickedEntities(*d.markup);
        picked.clear();
        picked.insert(bvxmarkup::makePick(bvxmarkup::PICK_NAMED, static_cast<int>(nameOf(i))));
        tool->setMode(-1);
    }

    Doc d;
    std::shared_ptr<bvxsg::SCTempGraphics> graphics;
    std::shared_ptr<HintLog> hints = std::make_shared<HintLog>();
    std::shared_ptr<ScriptedDialog> dialog = std::make_shared<ScriptedDialog>();
    std::shared_ptr<bvxmarkup::MarkupManipulator> tool;
    int frontRow = -1, edgeRow = -1;
};

} // namespace markuptest
