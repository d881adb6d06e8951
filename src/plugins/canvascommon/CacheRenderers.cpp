#include "CacheRenderers.h"
#include "rendermodel/GLRelease.h"

#include "data/SCSceneRes.h"
#include "data/VertexInfo.h"
#include "framework/FileDataReader.h"
#include "framework/SCFileDataCache.h"
#include "rendermodel/SCRenderLists.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

namespace bvxgllist {

namespace {

// The vertices of cache record index into dst (capacity floats); false when there is no
// reader or record, or the record does not read.
bool readVertices(const bvx::SCFileDataCache* cache, int index, int contentType, float* dst, std::size_t capacity)
{
    if (!cache || !cache->reader || index < 0 || index >= static_cast<int>(cache->vertexInfos.size()))
        return false;
    return cache->reader->readVertices(contentType, cache->vertexInfos[static_cast<std::size_t>(index)], dst,
                                       capacity);
}

} // namespace

void CacheVIVBORenderer::layout(int contentType, unsigned int& format, unsigned int& bytesPerVertex)
{
    switch (contentType) {
    case 0: format = GL_V3F; bytesPerVertex = 12; return;
    case 1: format = GL_N3F_V3F; bytesPerVertex = 24; return;
    case 2: format = GL_C4F_N3F_V3F; bytesPerVertex = 40; return;
    case 3: format = GL_T2F_N3F_V3F; bytesPerVertex = 32; return;
    case 4: format = GL_T2F_C4F_N3F_V3F; bytesPerVertex = 48; return;
    default: format = GL_V3F; bytesPerVertex = 0; return;
    }
}

CacheVIVBORenderer::CacheVIVBORenderer(int index, const std::shared_ptr<bvxsg::VertexInfo>& vertices,
                                       const std::shared_ptr<bvx::SCFileDataCache>& cache)
{
    const int type = vertices ? static_cast<int>(vertices->type) : -1;
    const int count = vertices && vertices->count > 0 ? vertices->count : 0;
    unsigned int bytes = 0;
    layout(type, m_format, bytes);
    const std::size_t size = static_cast<std::size_t>(count) * bytes;
    const std::size_t floats = size / sizeof(float);

    glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_DRAW);
    if (size > 0) {
        if (void* mapped = glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY)) {
            m_filled = readVertices(cache.get(), index, type, static_cast<float*>(mapped), floats);
            // An unmap that fails means the store was lost while mapped.
            if (glUnmapBuffer(GL_ARRAY_BUFFER) != GL_TRUE)
                m_filled = false;
        }
        if (!m_filled) {
            // The mapping failed or the record did not read: go through memory, or zeros.
            std::vector<float> staging(floats, 0.0f);
            m_filled = readVertices(cache.get(), index, type, staging.data(), floats);
            if (!m_filled)
                std::fill(staging.begin(), staging.end(), 0.0f);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), staging.data());
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

CacheVIVBORenderer::~CacheVIVBORenderer()
{
    bvxgl::releaseBuffer(m_buffer);
}

void CacheVIVBORenderer::render() const
{
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glInterleavedArrays(m_format, 0, nullptr);
}

CacheIIVBORenderer::CacheIIVBORenderer(int, const std::shared_ptr<bvxsg::IndexInfo>&,
                                       const std::shared_ptr<bvx::SCFileDataCache>&)
{
}

CacheIIVBORenderer::~CacheIIVBORenderer()
{
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CacheIIVBORenderer::render() const { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0); }

void optimizeCacheInfo(const std::shared_ptr<bvxgl::IRendererFactory>& factory,
                       const std::shared_ptr<bvxsg::SCSceneRes>& res,
                       const std::shared_ptr<bvxgl::SCListRenderer>& list,
                       const std::shared_ptr<bvx::SCFileDataCache>& cache)
{
    if (!factory || !res || !list)
        return;
    list->vertexInfoRenderers.reserve(static_cast<std::size_t>(res->vertexBuffers.size()));
    list->indexInfoRenderers.reserve(static_cast<std::size_t>(res->indexBuffers.size()));
    for (int i = static_cast<int>(list->vertexInfoRenderers.size()); i < res->vertexBuffers.size(); ++i)
        list->vertexInfoRenderers.push_back(
            std::make_shared<CacheVIVBORenderer>(i, res->vertexBuffers.getValue(i), cache));
    for (int i = static_cast<int>(list->indexInfoRenderers.size()); i < res->indexBuffers.size(); ++i)
        list->indexInfoRenderers.push_back(
            std::make_shared<CacheIIVBORenderer>(i, res->indexBuffers.getValue(i), cache));
}

} // namespace bvxgllist
