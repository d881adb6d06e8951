#include "VertexBuffers.h"

#include "data/IndexInfo.h"
#include "data/SCSceneRes.h"
#include "data/VertexInfo.h"

#include <algorithm>

namespace bvxjtread {

int VertexBufferSet::floatsOf(int layout)
{
    static const int floats[kLayouts] = {3, 6, 10, 8};
    return layout >= 0 && layout < kLayouts ? floats[layout] : 0;
}

int VertexBufferSet::Block::vertexCount() const
{
    const int n = floatsOf(layout);
    return n ? static_cast<int>(floats.size()) / n : 0;
}

VertexBufferSet::VertexBufferSet(std::shared_ptr<bvxsg::SCSceneRes> res) : m_res(std::move(res))
{
    for (int i = 0; i < kLayouts; ++i)
        m_blocks[i].layout = i;
}

VertexBufferSet::~VertexBufferSet()
{
    writeOut();
}

VertexBufferSet::Block& VertexBufferSet::block(int layout)
{
    Block& b = m_blocks[std::clamp(layout, 0, kLayouts - 1)];
    if (b.vertexKey < 0 && m_res) {
        auto vertices = std::make_shared<bvxsg::VertexInfo>();
        vertices->type = static_cast<bvxsg::VertexInfo::CONTENTTYPE>(b.layout);
        b.vertexKey = m_res->vertexBuffers.insert(vertices);
        b.indexKey = m_res->indexBuffers.insert(std::make_shared<bvxsg::IndexInfo>());
        m_res->vertexBufferIndices.addChild(b.vertexKey, b.indexKey);
        m_res->indexBufferVertices.insert(b.indexKey, b.vertexKey, -1);
    }
    return b;
}

void VertexBufferSet::writeOut()
{
    if (m_written || !m_res)
        return;
    m_written = true;
    for (Block& b : m_blocks) {
        if (b.vertexKey < 0)
            continue;
        const auto& vertices = m_res->vertexBuffers.getValue(b.vertexKey);
        vertices->count = b.vertexCount();
        vertices->data = std::shared_ptr<float[]>(new float[std::max<std::size_t>(b.floats.size(), 1)]);
        std::copy(b.floats.begin(), b.floats.end(), vertices->data.get());
        const auto& indices = m_res->indexBuffers.getValue(b.indexKey);
        indices->count = static_cast<int>(b.indices.size());
        indices->data = std::shared_ptr<int[]>(new int[std::max<std::size_t>(b.indices.size(), 1)]);
        std::copy(b.indices.begin(), b.indices.end(), indices->data.get());
    }
}

} // namespace bvxjtread
