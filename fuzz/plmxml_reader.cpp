// PLM XML structures from outside: the reader and the walk into the tables must fail cleanly.
#include "FuzzWorkFolder.h"

#include "data/SCFactory.h"
#include "data/SchemaIds.h"
#include "plugins/plmxmlbridge/PXBridge.h"
#include "platform/TextCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzsupport::freshWorkFolder() + "/input.plmxml";
    fuzzsupport::writeFile(path, data, size);
    bvxplmxml::PXDelayImporter importer;
    auto doc = importer.createDocument(bvxsg::createFactory(), bvxsys::fromUtf8(path).c_str(), false);
    if (doc)
        doc->load(-1, 0, nullptr, nullptr);
    return 0;
}
