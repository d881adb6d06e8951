// Markups baked into PMI geometry: a note's lines turn to face the export camera one under the
// other, the texts of an annotation laid out in its plane (the cells of a tolerance frame) stay
// where they lie.
#include "rendertools/MarkupBaking.h"

#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "framework/IDocument.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PmiColumns.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

namespace {

using V3 = bvxmath::Tuple<float, 3>;

TEST(MarkupBaking, LaidOutTextsKeepTheirFramesNoteLinesFaceTheCamera)
{
    struct Case {
        int kind;
        bool kept; // the second text where it lay
    };
    for (const Case c : {Case{4096 + 8, true}, Case{0, false}}) {
        auto doc = std::make_shared<bvx::DocumentImpl>();
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
        const int root = b.addNode(L"Root");
        b.addTriangleStrip(root, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, b.addFace(root),
                           b.addMaterial(1, 1, 1));
        bvxtest::TestDocument td = b.build();
        for (const auto& entry : td.schemas)
            doc->setSchema(entry.first, entry.second);
        auto renderer = std::make_shared<bvxgl::SCRenderer>();
        renderer->camera = std::make_shared<bvxgl::Camera>();
        bvxgl::CameraHelper::init(V3(0, 0, 0), 10.0f, renderer->camera);
        doc->setSchema(renderer->type(), renderer);
        auto table = std::make_shared<bvxgl::SCMarkup>();
        doc->setSchema(table->type(), table);

        // Two cells side by side along x, each lying in the xz plane.
        auto m = std::make_shared<bvxgl::MeasureRT>(static_cast<bvxgl::MeasureRT::MType>(c.kind),
                                                    bvxgl::SAVE_MARKUP);
        m->m_polyline = std::make_shared<bvxsg::Polyline>();
        m->m_polyline->points = {V3(0, 0, 0), V3(4, 0, 0)};
        m->m_polyline->starts = {0, 2};
        bvxsg::Text cell;
        cell.set(L"A");
        cell.height = 1.0f;
        cell.width = 1.0f;
        const float frame[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 2, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
            cell.placement[i] = frame[i];
        bvxsg::Text next = cell;
        next.set(L"B");
        next.placement[12] = 3.0f;
        m->m_texts = {cell, next};
        auto record = std::make_shared<bvxsg::Text3D>(L"Frame");
        const int key = td.pmi->pmis.insert(record);
        td.pmi->pmiPolylines.resizeToFitKey(key, {});
        td.pmi->pmiTexts.resizeToFitKey(key, {});
        bvxglutils::pmicolumns::markupKeys(*td.pmi).insert(key);
        table->markupsByPmi[key] = m;

        bvxglutils::MarkupBaking::bakeAll(doc, {key}, L"Arial");
        const std::vector<int> texts = td.pmi->pmiTexts.getValue(key);
        ASSERT_EQ(texts.size(), 2u) << c.kind;
        const bvxsg::Text& a = td.res->texts.getValue(texts[0]);
        const bvxsg::Text& second = td.res->texts.getValue(texts[1]);
        EXPECT_EQ(a.placement[12], 2.0f) << c.kind;
        bool same = true;
        for (int i = 0; i < 16; ++i)
            same = same && second.placement[i] == next.placement[i];
        EXPECT_EQ(same, c.kept) << c.kind;
    }
}

} // namespace
