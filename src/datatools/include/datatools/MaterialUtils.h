#pragma once
// Material keys without near-duplicates, default looks and the appearance lookup.
#include <memory>

#include "datatools/datatools_export.h"

namespace bvxsg {
class MMaterial;
class PLMaterial;
class SCScene;
class SCSceneRes;
class SCSceneRT;
}

namespace bvxsgutils {

class DATATOOLS_API MaterialUtils
{
public:
    // The key of the first material of the table equal to material within 0.001; the
    // material is appended when there is none.
    static int getMaterialId(std::shared_ptr<bvxsg::SCScene> scene,
                             const bvxsg::MMaterial& material);
    static int getMaterialId(std::shared_ptr<bvxsg::SCScene> scene,
                             const bvxsg::PLMaterial& material);
    static int getMaterialId(std::shared_ptr<bvxsg::SCSceneRes> scene,
                             const bvxsg::MMaterial& material);
    static int getMaterialId(std::shared_ptr<bvxsg::SCSceneRes> scene,
                             const bvxsg::PLMaterial& material);

    static void setDefault(bvxsg::MMaterial* material);
    static void setDefault(bvxsg::PLMaterial* material);

    // The first appearance with these three keys, or -1.
    static int findAppearance(std::shared_ptr<bvxsg::SCSceneRT> runtime, const int& material,
                              const int& texture, const int& third);
};

} // namespace bvxsgutils
