// Test helpers: a document of the framework made of a builder's tables, hidden nodes, and the
// export document's tables.
#pragma once

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "framework/IDocument.h"
#include "plugins/packagewriter/core/DocumentTables.h"
#include "plugins/packagewriter/core/ExportDocument.h"
#include "testsupport/DocumentBuilder.h"

#include <memory>

namespace bvxpkgtest {

// Files each table of the test document under its own schema key, which is how the builder under
// test expects to receive a document.
inline std::shared_ptr<bvx::IDocument> documentOf(const bvxtest::TestDocument& d)
{
    auto doc = std::make_shared<bvx::DocumentImpl>();
    for (const auto& entry : d.schemas)
        doc->setSchema(entry.first, entry.second);
    return doc;
}

// Missing bits are filled with true, so growing the list hides no other node: hiding node 4 with
// an empty list gives five bits, the first four true. The node key must not be negative.
inline void hide(const bvxtest::TestDocument& d, int node)
{
    auto& bits = d.rt->visibility.nodeVisible;
    if (bits.size() <= static_cast<std::size_t>(node))
        bits.resize(static_cast<std::size_t>(node) + 1, true);
    bits[static_cast<std::size_t>(node)] = false;
}

struct Exported {
    bvxpkg::DocumentTables t;
    bvxpkg::ExportNodeMap nodes;
    bool empty = false;
    std::shared_ptr<bvx::IDocument> doc;
};

// The node map and the empty flag are read after build(), since the walk fills them, and are kept
// in the result because the builder ends with this function.
inline Exported exportOf(const bvxtest::TestDocument& d, const bvxpkg::ExportOptions& options = {})
{
    bvxpkg::ExportDocumentBuilder builder(documentOf(d), options);
    Exported e;
    e.doc = builder.build();
    e.t = bvxpkg::DocumentTables::of(*e.doc);
    e.nodes = builder.nodeMap();
    e.empty = builder.empty();
    return e;
}

inline bvxpkg::ExportOptions shownOnly()
{
    bvxpkg::ExportOptions o;
    o.exportHidden = false;
    return o;
}

} // namespace bvxpkgtest
