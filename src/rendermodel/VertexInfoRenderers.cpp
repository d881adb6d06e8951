#include "rendermodel/VertexInfoRenderers.h"
#include "rendermodel/GLRelease.h"

#include "data/VertexInfo.h"

#include <GL/glew.h>

namespace bvxgl {

namespace {

const void* offset(std::size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}

// Client arrays are read as offsets while a buffer object is bound: none is.
void clientArrays()
{
    if (glBindBuffer)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

VertexInfoCLRenderer::VertexInfoCLRenderer(const std::shared_ptr<bvxsg::VertexInfo>& vertices)
    : m_data(vertices ? vertices->data : nullptr)
{
}

VertexInfoVBORenderer::VertexInfoVBORenderer(const std::shared_ptr<bvxsg::VertexInfo>& vertices, int floatsPerVertex)
{
    if (!glGenBuffers)
        return;
    const bool filled = vertices && vertices->data && vertices->count > 0;
    glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER,
                 filled ? static_cast<GLsizeiptr>(vertices->count) * floatsPerVertex * 4 : 0,
                 filled ? vertices->data.get() : nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

VertexInfoVBORenderer::~VertexInfoVBORenderer()
{
    if (!m_buffer)
        return;
    releaseBuffer(m_buffer);
}

bool VertexInfoVBORenderer::bind() const
{
    if (m_buffer)
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    return m_buffer != 0;
}

VIVCLRenderer::VIVCLRenderer(const std::shared_ptr<bvxsg::VertexInfo>& v) : VertexInfoCLRenderer(v) {}
VINVCLRenderer::VINVCLRenderer(const std::shared_ptr<bvxsg::VertexInfo>& v) : VertexInfoCLRenderer(v) {}
VICNVCLRenderer::VICNVCLRenderer(const std::shared_ptr<bvxsg::VertexInfo>& v) : VertexInfoCLRenderer(v) {}
VITNVCLRenderer::VITNVCLRenderer(const std::shared_ptr<bvxsg::VertexInfo>& v) : VertexInfoCLRenderer(v) {}
VIVVBORenderer::VIVVBORenderer(const std::shared_ptr<bvxsg::VertexInfo>& v) : VertexInfoVBORenderer(v, 3) {}
VINVVBORenderer::VINVVBORenderer(const std::shared_ptr<bvxsg::VertexInfo>& v) : VertexInfoVBORenderer(v, 6) {}
VICNVVBORenderer::VICNVVBORenderer(const std::shared_ptr<bvxsg::VertexInfo>& v) : VertexInfoVBORenderer(v, 10) {}
VITNVVBORenderer::VITNVVBORenderer(const std::shared_ptr<bvxsg::VertexInfo>& v) : VertexInfoVBORenderer(v, 8) {}

void VIVCLRenderer::render() const
{
    clientArrays();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 12, data());
}

void VINVCLRenderer::render() const
{
    clientArrays();
    const float* d = data();
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 24, d);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 24, d ? d + 3 : nullptr);
}

void VICNVCLRenderer::render() const
{
    clientArrays();
    const float* d = data();
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 40, d);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 40, d ? d + 4 : nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 40, d ? d + 7 : nullptr);
}

void VITNVCLRenderer::render() const
{
    clientArrays();
    const float* d = data();
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 32, d);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 32, d ? d + 2 : nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 32, d ? d + 5 : nullptr);
}

void VIVVBORenderer::render() const
{
    if (!bind())
        return;
    glInterleavedArrays(GL_V3F, 0, offset(0));
}

void VINVVBORenderer::render() const
{
    if (!bind())
        return;
    glInterleavedArrays(GL_N3F_V3F, 0, offset(0));
}

void VICNVVBORenderer::render() const
{
    if (!bind())
        return;
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 40, offset(0));
    glEnable(GL_COLOR_MATERIAL);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 40, offset(16));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 40, offset(28));
}

void VITNVVBORenderer::render() const
{
    if (!bind())
        return;
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 32, offset(0));
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 32, offset(8));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 32, offset(20));
}

} // namespace bvxgl
