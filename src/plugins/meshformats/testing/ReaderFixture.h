// Documents of the built-in readers with the three tables they read into.
#pragma once

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"

#include <memory>
#include <string>

namespace meshtest {

template <typename Doc>
struct ReadResult
{
    std::shared_ptr<Doc> doc;
    std::shared_ptr<bvxsg::SCScene> scene = std::make_shared<bvxsg::SCScene>();
    std::shared_ptr<bvxsg::SCSceneTopo> topo = std::make_shared<bvxsg::SCSceneTopo>();
    std::shared_ptr<bvxsg::SCInfo> info = std::make_shared<bvxsg::SCInfo>();
    int status = 0;
};

template <typename Doc>
ReadResult<Doc> readWith(const std::string& path, int parent = -1)
{
    ReadResult<Doc> r;
    r.doc = std::make_shared<Doc>(std::wstring(path.begin(), path.end()));
    r.doc->setSchema(bvxsg::SID_SCENE, r.scene);
    r.doc->setSchema(bvxsg::SID_SCENE_TOPO, r.topo);
    r.doc->setSchema(bvxsg::SID_INFO, r.info);
    r.status = r.doc->load(parent, 0, nullptr, nullptr);
    return r;
}

} // namespace meshtest
