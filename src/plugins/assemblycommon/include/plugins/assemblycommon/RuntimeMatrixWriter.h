// Carries a node's world matrix into the runtime rows that draw it: meshes, polylines and
// texts listed per node key. Rows named beyond their table are skipped.
#pragma once

#include "data/Hierarchy.h"
#include "data/SCSceneRT.h"
#include "datatools/Traverser.h"

#include <memory>

namespace bvxasm {

struct NodeRowLookups
{
    const bvxsg::Hierarchy* meshes = nullptr;
    const bvxsg::Hierarchy* polylines = nullptr;
    const bvxsg::Hierarchy* texts = nullptr;
};

template <class Rows>
void writeRows(Rows& rows, const bvxsg::Hierarchy* lookup, int key, const bvxmath::Tuple<float, 16>& world)
{
    if (!lookup || key < 0 || key >= lookup->size())
        return;
    for (int r : lookup->getValue(key)) {
        if (r < 0 || r >= rows.rows.size())
            continue;
        bvxsg::RuntimeRow row = rows.rows.getValue(r);
        row.first = world;
        rows.rows.setValue(r, row);
        if (r < rows.rowFlags.size())
            rows.rowFlags.setValue(r, static_cast<unsigned char>(rows.rowFlags.getValue(r) | bvxsg::ROW_TRANSFORMED));
    }
}

inline void writeNodeRows(bvxsg::SCSceneRT& runtime, const NodeRowLookups& lookups, int key,
                          const bvxmath::Tuple<float, 16>& world)
{
    writeRows(runtime.mesh, lookups.meshes, key, world);
    writeRows(runtime.polyline, lookups.polylines, key, world);
    writeRows(runtime.text, lookups.texts, key, world);
}

// Builds the three lookups from the rows' node keys (rowKeys1): node key -> row keys in
// ascending order. Rows without a node (negative key) are left out.
template <class Rows>
void collectRows(const Rows& rows, int nodeCount, bvxsg::Hierarchy& out)
{
    if (nodeCount > 0)
        out.resizeToFitKey(nodeCount - 1, {});
    for (int r = 0; r < rows.rowKeys1.size(); ++r) {
        const int owner = rows.rowKeys1.getValue(r);
        if (owner >= 0)
            out.addChild(owner, r);
    }
}

} // namespace bvxasm
