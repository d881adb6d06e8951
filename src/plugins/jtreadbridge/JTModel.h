// What one JT load works on: the file's version, the schemas it fills, the pass it runs and
// the unit conversion into metres.
#pragma once

#include "math/Tuple.h"

#include <memory>

namespace bvxsg {
class SCAttributes;
class SCExtFile;
class SCInfo;
class SCPmi;
class SCSceneRes;
class SCSceneTopo;
}
namespace bvxjt {
class JtkHierarchy;
}

namespace bvxjtread {

struct JTLoadPass {
    bool structure = false;
    bool geometry = false;
    bool pmi = false;
};

struct JTModel {
    int major = -1;
    int minor = -1;
    bvxjt::JtkHierarchy* root = nullptr;   // held by the document
};

struct JTSchemas {
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCAttributes> attributes;
    std::shared_ptr<bvxsg::SCInfo> info;
};

// The JT length unit codes (1 micrometre ... 11 mil): the model unit they are shown as, and
// their size in metres. Any other code: unit -1 and factor 1.
int unitOfJtUnit(int jtUnit);
float metresOfJtUnit(int jtUnit);

} // namespace bvxjtread
