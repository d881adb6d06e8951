// PLM XML structures from outside with their JT parts loaded, as the viewer shows them: the
// input is the structure's text, a NUL byte, then the bytes of a JT file, which lie in the
// structure's folder as part.jt, sub/part.jt and b.jt. The structure is read, then each JT file
// it names is loaded under the first node that uses it, on the structure's own tables.
#include "DocumentChecks.h"
#include "FuzzLimits.h"
#include "FuzzWorkFolder.h"

#include "data/ExtFile.h"
#include "data/SCExtFile.h"
#include "data/SCFactory.h"
#include "data/SCSceneTopo.h"
#include "framework/SchemaOf.h"
#include "framework/imp/CopyDocument.h"
#include "plugins/jtreadbridge/JTReadBridge.h"
#include "plugins/plmxmlbridge/PXBridge.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Files a structure may name, loaded at the most (a hostile one may name thousands).
constexpr int kMaxFiles = 8;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::useFuzzLimits();
    const std::string& folder = fuzzsupport::freshWorkFolder();
    const std::uint8_t* split = std::find(data, data + size, std::uint8_t(0));
    const std::string structure = folder + "/input.plmxml";
    fuzzsupport::writeFile(structure, data, static_cast<std::size_t>(split - data));
    const std::uint8_t* jt = split < data + size ? split + 1 : split;
    std::filesystem::create_directories(folder + "/sub");
    for (const char* name : {"/part.jt", "/sub/part.jt", "/b.jt"})
        fuzzsupport::writeFile(folder + name, jt, static_cast<std::size_t>(data + size - jt));

    bvxplmxml::PXDelayImporter importer;
    auto doc = importer.createDocument(bvxsg::createFactory(), bvxsys::fromUtf8(structure).c_str(), false);
    if (!doc || doc->load(-1, 0, nullptr, nullptr) != 0)
        return 0;
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    const auto ext = bvx::schema<bvxsg::SCExtFile>(doc);
    if (!topo || !ext)
        std::abort();
    fuzzsupport::checkTopology(*topo, fuzzsupport::kFuzzPartLimit);
    bvxjtread::JTReadBridge bridge(false);
    for (int file = 0; file < std::min(ext->files.size(), kMaxFiles); ++file) {
        const bvxsg::ExtFile& record = ext->files.getValue(file);
        // A location that is not read keeps its record, failed with the reason, and is never opened.
        if (record.status == bvxsg::ExtFile::EF_FAILED) {
            if (record.reason.empty())
                std::abort();
            continue;
        }
        const std::wstring path = record.path;
        // Nothing outside the structure's folder is ever opened.
        if (bvxsys::toUtf8(path).rfind(std::filesystem::canonical(folder).string() + "/", 0) != 0)
            std::abort();
        if (file >= ext->fileNodes.size() || ext->fileNodes.getValue(file).empty())
            continue;
        const int target = ext->fileNodes.getValue(file).front();
        auto part = bridge.createDocument(bvxsg::createFactory(), path.c_str(), true);
        bvximp::copy(doc, part, true);
        auto* jtDoc = dynamic_cast<bvxjtread::JTDocument*>(part.get());
        if (!jtDoc)
            std::abort();
        if (jtDoc->load(target, 0, nullptr, nullptr) != 0 && jtDoc->message().empty())
            std::abort();  // a refusal always says why
        fuzzsupport::checkTopology(*topo, fuzzsupport::kFuzzPartLimit);
    }
    return 0;
}
