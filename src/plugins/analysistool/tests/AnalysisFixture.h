// A millimetre assembly for the analysis tests, as the program's document holds it:
//
//   0 Root
//   +- 1 Sub       translation (0.5, 0, 0) m
//   |  +- 2 Part   translation (0, 0.25, 0); box 100 x 50 x 20 mm; all physical properties,
//   |  |           the centre of gravity stored as Z, X, Y
//   |  +- 3 Part   another instance of 2 (no box, no attributes)
//   +- 4 Mesh      a mesh only: box, no faces, no physical attributes
//   +- 5 Cube      a volume of exactly 1 mm³, mass in g
//
// The bill of materials is built at part level. The analysis tool's texts come from its
// module, loaded as the program loads it.
#pragma once

#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "platform/Module.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace analysistest {

inline void loadToolTexts()
{
    static bvxsys::Module module =
        bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/plugins/gui/analysistool.so", bvxsys::Module::Unload::Never);
    ASSERT_FALSE(module.isNull()) << bvxsys::Module::lastError();
}

struct AnalysisDoc
{
    AnalysisDoc()
    {
        loadToolTexts();
        bvxtest::DocumentBuilder b;
        root = b.addNode(L"Root");
        sub = b.addNode(L"Sub", root);
        b.setTranslation(sub, 0.5f, 0, 0);
        part = b.addNode(L"Part", sub);
        b.setTranslation(part, 0, 0.25f, 0);
        b.setBox(part, {0, 0, 0}, {0.1f, 0.05f, 0.02f});
        for (const auto& a : {std::pair<const wchar_t*, const wchar_t*>{L"Area", L"100.5 mm²"},
                              {L"Volume", L"1000000.0 mm³"},
                              {L"Density", L"7850.00000 Kg/m³"},
                              {L"Mass", L"7.85000 Kg"},
                              {L"Gravity Center : Z", L"20.00000 mm"},
                              {L"Gravity Center : X", L"10.00000 mm"},
                              {L"Gravity Center : Y", L"5.00000 mm"},
                              {L"Material", L"Steel"}})
            b.addAttribute(part, a.first, a.second);
        instance = b.addNode(L"Part", sub);
        mesh = b.addNode(L"Mesh", root);
        b.addTriangleStrip(mesh, {{0, 0, 0}, {0.01f, 0, 0}, {0, 0.01f, 0}, {0.01f, 0.01f, 0}}, -1,
                           b.addMaterial(0.6f, 0.6f, 0.6f));
        b.setBox(mesh, {0, 0, 0}, {0.01f, 0.01f, 0});
        cube = b.addNode(L"Cube", root);
        b.addAttribute(cube, L"Volume", L"1.00000 mm³");
        b.addAttribute(cube, L"Mass", L"7.85000 g");
        b.addAttribute(cube, L"Density", L"7850.00000 Kg/m³");
        b.doc().topo->nodePeers.addChild(part, instance);
        b.doc().topo->nodePeers.addChild(instance, part);
        b.doc().info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
        data = b.build();
        bvxsgutils::DataTools::populateRuntime(data.scene, data.topo, data.pmi, data.rt, root, -1);
        for (const auto& entry : data.schemas)
            document->setSchema(entry.first, entry.second);
        bom = std::make_shared<bvxsg::SCBom>(data.topo);
        bvxsgutils::BOMUtils::createBOM(data.topo, bom, root);
        document->setSchema(bvxsg::SCBom::BOM, bom);
    }

    std::shared_ptr<bvx::IDocument> document = std::make_shared<bvx::DocumentImpl>();
    bvxtest::TestDocument data;
    std::shared_ptr<bvxsg::SCBom> bom;
    int root = -1, sub = -1, part = -1, instance = -1, mesh = -1, cube = -1;
};

} // namespace analysistest
