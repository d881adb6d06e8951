// JT files from outside as the viewer opens them: the bytes read by the kit and converted into
// a document's tables, in one pass and in three. The same bytes lie beside it under the names
// its partitions may give (a.jt, b.jt, sub/c.jt), so that partitions, their sharing and their
// cycles are reached. Every input ends with a document within the part limit or with a message.
#include "DocumentChecks.h"
#include "FuzzLimits.h"
#include "FuzzWorkFolder.h"

#include "data/SCFactory.h"
#include "data/SCSceneTopo.h"
#include "framework/SchemaOf.h"
#include "plugins/jtreadbridge/JTReadBridge.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::useFuzzLimits();
    const std::string& folder = fuzzsupport::freshWorkFolder();
    std::filesystem::create_directories(folder + "/sub");
    for (const char* name : {"/a.jt", "/b.jt", "/sub/c.jt"})
        fuzzsupport::writeFile(folder + name, data, size);
    bvxjtread::JTReadBridge bridge(false);
    for (const bool singlePass : {true, false}) {
        auto doc = bridge.createDocument(bvxsg::createFactory(), bvxsys::fromUtf8(folder + "/a.jt").c_str(), singlePass);
        auto* jt = dynamic_cast<bvxjtread::JTDocument*>(doc.get());
        if (!jt)
            std::abort();
        for (int pass = 0; !jt->isLoaded() && pass < 3; ++pass)
            if (jt->load(-1, 0, nullptr, nullptr) != 0) {
                if (jt->message().empty())
                    std::abort();  // a refusal always says why
                return 0;           // the other mode fails alike
            }
        fuzzsupport::checkTopology(*bvx::schema<bvxsg::SCSceneTopo>(*jt), fuzzsupport::kFuzzPartLimit);
    }
    return 0;
}
