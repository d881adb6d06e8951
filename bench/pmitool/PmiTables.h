// Large PMI tables for the PMI browser's benchmarks: 10k PMI of the grouped kinds on 100 parts
// below one root, five text attributes each (100 times smaller under a tiny minimum time).
#pragma once

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "testsupport/DocumentBuilder.h"

#include "../MinTime.h"

#include <algorithm>
#include <memory>
#include <string>

namespace pmibench {

inline int scaled(int n) { return benchsupport::minTime() < 0.05 ? n / 100 : n; }

struct Tables {
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCPmi> pmi = std::make_shared<bvxsg::SCPmi>();
    int root = 0;
};

inline const Tables& tables()
{
    static Tables t = [] {
        Tables t;
        bvxtest::DocumentBuilder b;
        t.root = b.addNode(L"Root");
        const int kinds[] = {0, 1, 2, 3, 4, 5, 8, 10, 13, 15, 16, 6};
        const int pmis = scaled(10000), parts = std::max(1, pmis / 100);
        std::vector<int> nodes;
        for (int p = 0; p < parts; ++p)
            nodes.push_back(b.addNode(L"Part " + std::to_wstring(p), t.root));
        t.topo = b.doc().topo;
        for (int k = 0; k < pmis; ++k) {
            auto record = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(kinds[k % 12]));
            record->setName((L"Annotation " + std::to_wstring(k)).c_str());
            t.pmi->pmis.insert(record);
            t.pmi->nodePmis.addChild(nodes[std::size_t(k) % nodes.size()], k);
            for (int a = 0; a < 5; ++a) {
                const std::wstring value = L"Tolerance class H" + std::to_wstring(a) + L" Surface " + std::to_wstring(k);
                const int key = t.pmi->attributes.insert(
                    std::make_shared<bvxsg::StringValue>(L"Note", bvxsg::makeSharedString(value.c_str())));
                t.pmi->ints2.insert(key, k, -1);
            }
        }
        return t;
    }();
    return t;
}

} // namespace pmibench
