// The GD&T annotations and sketches as the markup tool files them (PMI of kinds 2, 4, 5 and 8,
// the circle and the rectangle of kind 2), each drawn by one line, for the tests that follow
// them into the pictures the exporters draw.
#pragma once

#include "DocumentBuilder.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"

#include <memory>
#include <vector>

namespace bvxtest {

// Six PMI of owner, each a line from x = -1.8 to 1.8 at y = -0.9, -0.6, ... 0.6 just above
// z = 0, in line material `material`; their keys in that order.
inline std::vector<int> addAnnotationLines(DocumentBuilder& b, int owner, int material)
{
    std::vector<int> keys;
    for (int type : {2, 4, 5, 8, 2, 2}) {
        const int pmi = b.doc().pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(type)));
        b.doc().pmi->nodePmis.addChild(owner, pmi);
        b.doc().pmi->pmiNode.insert(pmi, owner, -1);
        const float y = -0.9f + 0.3f * static_cast<float>(keys.size());
        const int line = b.addPmiPolyline(pmi, {P3(-1.8f, y, 0.01f), P3(1.8f, y, 0.01f)});
        (b.doc().scene ? b.doc().scene->polylineMaterial : b.doc().res->polylineMaterial)
            .setValue(line, material);
        keys.push_back(pmi);
    }
    return keys;
}

} // namespace bvxtest
