#include "rendermodel/IndexedRenderers.h"
#include "rendermodel/GLRelease.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "rendermodel/SCRenderLists.h"

#include <GL/glew.h>

namespace bvxgl {

IICLRenderer::IICLRenderer(const std::shared_ptr<bvxsg::IndexInfo>&) {}

void IICLRenderer::render() const {}

IIVBORenderer::IIVBORenderer(const std::shared_ptr<bvxsg::IndexInfo>& indices)
{
    if (!glGenBuffers)
        return;
    glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffer);
    const bool filled = indices && indices->data && indices->count > 0;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, filled ? static_cast<GLsizeiptr>(indices->count) * 4 : 0,
                 filled ? indices->data.get() : nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

IIVBORenderer::~IIVBORenderer()
{
    if (m_buffer)
        releaseBuffer(m_buffer);
}

void IIVBORenderer::render() const
{
    if (m_buffer)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffer);
}

const bvxsg::Container<int, int>& indexBlockColumn(const bvxsg::SCSceneRes& resources, PrimitiveKind kind)
{
    switch (kind) {
    case PrimitiveKind::Lines: return resources.polylineIndexBuffer;
    case PrimitiveKind::Points: return resources.pointIndexBuffer;
    case PrimitiveKind::Triangles: break;
    }
    return resources.meshIndexBuffer;
}

PrimitiveCLRenderer::PrimitiveCLRenderer(PrimitiveKind kind, const int& index, const bvxsg::PrimitiveInfo& primitive,
                                         const std::shared_ptr<bvxsg::SCSceneRes>& resources)
    : m_resources(resources), m_mode(primitive.mode)
{
    if (!resources)
        return;
    const bvxsg::Container<int, int>& column = indexBlockColumn(*resources, kind);
    if (index < 0 || index >= column.size())
        return;
    const int block = column.getValue(index);
    if (block < 0 || block >= resources->indexBuffers.size())
        return;
    const std::shared_ptr<bvxsg::IndexInfo>& info = resources->indexBuffers.getValue(block);
    if (!info || !info->data || primitive.first < 0 || primitive.count <= 0 ||
        static_cast<long long>(primitive.first) + primitive.count > info->count)
        return;
    m_first = info->data.get() + primitive.first;
    m_count = primitive.count;
}

void PrimitiveCLRenderer::render() const
{
    if (m_first)
        glDrawElements(static_cast<GLenum>(m_mode), m_count, GL_UNSIGNED_INT, m_first);
}

PrimitiveVBORenderer::PrimitiveVBORenderer(const bvxsg::PrimitiveInfo& primitive)
    : m_offset(primitive.first > 0 ? static_cast<std::size_t>(primitive.first) * 4 : 0),
      m_count(primitive.count > 0 ? primitive.count : 0),
      m_mode(primitive.mode)
{
}

void PrimitiveVBORenderer::render() const
{
    if (m_count <= 0)
        return;
    // Without an element buffer the offset would be read as a client address.
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    if (elements != 0)
        glDrawElements(static_cast<GLenum>(m_mode), m_count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(m_offset));
}

#define BVXGL_PRIMITIVE_CL(Name, Kind)                                                                          \
    Name::Name(const int& index, const bvxsg::PrimitiveInfo& primitive,                                         \
               std::shared_ptr<bvxsg::SCSceneRes> resources, std::shared_ptr<SCListRenderer>)                   \
        : PrimitiveCLRenderer(PrimitiveKind::Kind, index, primitive, resources)                                 \
    {                                                                                                           \
    }
#define BVXGL_PRIMITIVE_VBO(Name)                                                                               \
    Name::Name(const int&, const bvxsg::PrimitiveInfo& primitive, std::shared_ptr<bvxsg::SCSceneRes>,           \
               std::shared_ptr<SCListRenderer>)                                                                 \
        : PrimitiveVBORenderer(primitive)                                                                       \
    {                                                                                                           \
    }
BVXGL_PRIMITIVE_CL(TLCLRenderer, Triangles)
BVXGL_PRIMITIVE_CL(LLCLRenderer, Lines)
BVXGL_PRIMITIVE_CL(PTCLRenderer, Points)
BVXGL_PRIMITIVE_VBO(TLVBORenderer)
BVXGL_PRIMITIVE_VBO(LLVBORenderer)
BVXGL_PRIMITIVE_VBO(PTVBORenderer)
#undef BVXGL_PRIMITIVE_CL
#undef BVXGL_PRIMITIVE_VBO

namespace {

// Renders entry key of a list when it is in range and set.
void renderEntry(const RendererList& list, int key)
{
    if (key >= 0 && key < static_cast<int>(list.size()) && list[static_cast<std::size_t>(key)])
        list[static_cast<std::size_t>(key)]->render();
}

} // namespace

CLRenderCallback::CLRenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources,
                                   std::shared_ptr<SCListRenderer> renderers)
    : m_resources(std::move(resources)), m_renderers(std::move(renderers))
{
}

int CLRenderCallback::blockOf(const int& index, const bvxsg::Container<int, int>& column)
{
    return index >= 0 && index < column.size() ? column.getValue(index) : -1;
}

void CLRenderCallback::pre(const int& index, const bvxsg::Container<int, int>& column) const
{
    const std::shared_ptr<SCListRenderer> renderers = m_renderers.lock();
    if (!m_resources || !renderers)
        return;
    // Client index addresses are read as offsets while an element buffer is bound (the
    // buffer-object callback binds its own next).
    if (glBindBuffer)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const int block = blockOf(index, column);
    if (block < 0 || block >= m_resources->indexBufferVertices.size())
        return;
    renderEntry(renderers->vertexInfoRenderers, m_resources->indexBufferVertices.getValue(block));
}

bool CLRenderCallback::canCall(const int& index, const int& other, const bvxsg::Container<int, int>& column) const
{
    return blockOf(index, column) != blockOf(other, column);
}

void CLRenderCallback::post(const int&) const
{
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

VBORenderCallback::VBORenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources,
                                     std::shared_ptr<SCListRenderer> renderers)
    : CLRenderCallback(std::move(resources), std::move(renderers))
{
}

void VBORenderCallback::pre(const int& index, const bvxsg::Container<int, int>& column) const
{
    CLRenderCallback::pre(index, column);
    if (const std::shared_ptr<SCListRenderer> renderers = m_renderers.lock())
        renderEntry(renderers->indexInfoRenderers, blockOf(index, column));
}

void VBORenderCallback::post(const int& index) const
{
    CLRenderCallback::post(index);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

#define BVXGL_RENDER_CALLBACK(Name, Base, Kind)                                                                 \
    Name::Name(std::shared_ptr<bvxsg::SCSceneRes> resources, std::shared_ptr<SCListRenderer> renderers)        \
        : Base(std::move(resources), std::move(renderers))                                                      \
    {                                                                                                           \
    }                                                                                                           \
    void Name::pre(const int& index) const                                                                      \
    {                                                                                                           \
        if (m_resources)                                                                                        \
            Base::pre(index, indexBlockColumn(*m_resources, PrimitiveKind::Kind));                              \
    }                                                                                                           \
    bool Name::canCall(const int& index, const int& other) const                                                \
    {                                                                                                           \
        return m_resources && Base::canCall(index, other, indexBlockColumn(*m_resources, PrimitiveKind::Kind)); \
    }
BVXGL_RENDER_CALLBACK(TLCLRenderCallback, CLRenderCallback, Triangles)
BVXGL_RENDER_CALLBACK(LLCLRenderCallback, CLRenderCallback, Lines)
BVXGL_RENDER_CALLBACK(PTCLRenderCallback, CLRenderCallback, Points)
BVXGL_RENDER_CALLBACK(TLVBORenderCallback, VBORenderCallback, Triangles)
BVXGL_RENDER_CALLBACK(LLVBORenderCallback, VBORenderCallback, Lines)
BVXGL_RENDER_CALLBACK(PTVBORenderCallback, VBORenderCallback, Points)
#undef BVXGL_RENDER_CALLBACK

} // namespace bvxgl
