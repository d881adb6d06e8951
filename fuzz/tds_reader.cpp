// 3DS files from outside: any bytes must read into a document or stop cleanly, whatever the
// chunk lengths, counts and indices say.
#include "FuzzWorkFolder.h"

#include "plugins/meshformats/TDSDocument.h"

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneTopo.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = fuzzsupport::freshWorkFolder();
    const std::string path = folder + "/in.3ds";
    fuzzsupport::writeFile(path, data, size);
    auto doc = std::make_shared<bvxmesh::TDSDocument>(std::wstring(path.begin(), path.end()));
    doc->setSchema(0, std::make_shared<bvxsg::SCScene>());
    doc->setSchema(12, std::make_shared<bvxsg::SCSceneTopo>());
    doc->setSchema(8, std::make_shared<bvxsg::SCInfo>());
    doc->load(-1, 0, nullptr, nullptr);
    return 0;
}
