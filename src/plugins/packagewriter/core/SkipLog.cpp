/*
 * Reports source data that is left out and holds the range checks that lead to such reports. The
 * checks log and answer false, so a caller can drop one item and go on with the rest.
 */
#include "plugins/packagewriter/core/SkipLog.h"

#include "data/SCSceneRes.h"
#include "plugins/packagewriter/core/ColumnAccess.h"

#include <cstdarg>
#include <cstdio>

namespace bvxpkg {

void logSkip(const char* format, ...)
{
    std::fputs("brimvex: package export: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

bool keyInside(int key, int size, const char* what, const char* skipped)
{
    if (key >= 0 && key < size)
        return true;
    logSkip("%s key %d lies outside its column (%d entries); %s skipped", what, key, size, skipped);
    return false;
}

// Follows primitive to index block to vertex block, testing each key before it is used for the
// next lookup. On false both output pointers keep their former values.
bool primitiveBlocks(const bvxsg::SCSceneRes& res, const bvxsg::Container<int, int>& primitiveIndexBlock,
                     int primitive, std::shared_ptr<bvxsg::VertexInfo>& vertices,
                     std::shared_ptr<bvxsg::IndexInfo>& indices)
{
    // The fallback -1 is never a valid key, so keyInside also turns down a primitive without an
    // entry.
    const int block = entryOr(primitiveIndexBlock, primitive, -1);
    if (!keyInside(block, res.indexBuffers.size(), "index block", "its primitive"))
        return false;
    const int vertexBlock = entryOr(res.indexBufferVertices, block, -1);
    if (!keyInside(vertexBlock, res.vertexBuffers.size(), "vertex block", "its primitive"))
        return false;
    indices = res.indexBuffers.getValue(block);
    vertices = res.vertexBuffers.getValue(vertexBlock);
    return true;
}

} // namespace bvxpkg
