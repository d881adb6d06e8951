#include "rendermodel/MeshRenderers.h"
#include "rendermodel/GLRelease.h"

#include "data/Mesh.h"
#include "data/Polyline.h"

#include <GL/glew.h>

namespace bvxgl {

namespace {

// The array a mesh draws: the first non-empty one of VN, VNC, VNT.
struct MeshArray
{
    const float* data = nullptr;
    int count = 0;
    int layout = 0;   // 0 VN, 1 VNC, 2 VNT
    int stride = 24;  // bytes
};

MeshArray drawnArray(const bvxsg::Mesh* mesh)
{
    MeshArray a;
    if (!mesh)
        return a;
    if (!mesh->vertices.empty()) {
        a.data = mesh->vertices.front().position.data();
        a.count = static_cast<int>(mesh->vertices.size());
    } else if (!mesh->colorVertices.empty()) {
        a.data = mesh->colorVertices.front().position.data();
        a.count = static_cast<int>(mesh->colorVertices.size());
        a.layout = 1;
        a.stride = 40;
    } else if (!mesh->textureVertices.empty()) {
        a.data = mesh->textureVertices.front().position.data();
        a.count = static_cast<int>(mesh->textureVertices.size());
        a.layout = 2;
        a.stride = 32;
    }
    return a;
}

// Points of each strip: starts[i] .. starts[i + 1] - 1, clipped to the points present.
int stripRanges(const bvxsg::Polyline& polyline, std::vector<int>& firsts, std::vector<int>& counts)
{
    const int points = static_cast<int>(polyline.points.size());
    for (std::size_t i = 0; i + 1 < polyline.starts.size(); ++i) {
        const int first = polyline.starts[i], end = polyline.starts[i + 1];
        if (first < 0 || end > points || end <= first)
            continue;
        firsts.push_back(first);
        counts.push_back(end - first);
    }
    return static_cast<int>(firsts.size());
}

} // namespace

MeshCLRenderer::MeshCLRenderer(const std::shared_ptr<bvxsg::Mesh>& mesh)
{
    const MeshArray a = drawnArray(mesh.get());
    if (!a.data)
        return;
    m_hasColours = a.layout == 1;
    m_hasTexture = a.layout == 2;
    m_list = glGenLists(1);
    glNewList(m_list, GL_COMPILE);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, a.stride, a.data + 3);
    if (m_hasColours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, a.stride, a.data + 6);
    }
    if (m_hasTexture) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, a.stride, a.data + 6);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, a.stride, a.data);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, a.count);
    if (m_hasColours)
        glDisableClientState(GL_COLOR_ARRAY);
    if (m_hasTexture)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glEndList();
}

MeshCLRenderer::~MeshCLRenderer()
{
    if (m_list != static_cast<unsigned int>(-1))
        releaseLists(m_list, 1);
}

void MeshCLRenderer::render() const
{
    if (m_hasColours) {
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    }
    glCallList(m_list);
    if (m_hasColours)
        glDisable(GL_COLOR_MATERIAL);
}

MeshVBORenderer::MeshVBORenderer(const std::shared_ptr<bvxsg::Mesh>& mesh)
{
    const MeshArray a = drawnArray(mesh.get());
    m_layout = a.layout;
    m_count = a.count;
    m_stride = a.stride;
    if (!glGenBuffers)
        return;   // no buffer objects in this context: draws nothing
    glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_stride) * m_count, a.data, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

MeshVBORenderer::~MeshVBORenderer()
{
    if (!m_buffer)
        return;
    releaseBuffer(m_buffer);
}

void MeshVBORenderer::render() const
{
    if (!m_buffer)
        return;
    const auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (m_layout == 1) {
        glEnableClientState(GL_COLOR_ARRAY);
        glEnable(GL_COLOR_MATERIAL);
        glColorPointer(4, GL_FLOAT, m_stride, offset(24));
    } else if (m_layout == 2) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, m_stride, offset(24));
    }
    glNormalPointer(GL_FLOAT, m_stride, offset(12));
    glVertexPointer(3, GL_FLOAT, m_stride, offset(0));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, m_count);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_layout == 1) {
        glDisableClientState(GL_COLOR_ARRAY);
        glDisable(GL_COLOR_MATERIAL);
    } else if (m_layout == 2) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

PolylineCLRenderer::PolylineCLRenderer(const std::shared_ptr<bvxsg::Polyline>& polyline)
{
    std::vector<int> firsts, counts;
    const int strips = polyline ? stripRanges(*polyline, firsts, counts) : 0;
    m_list = glGenLists(1);
    glNewList(m_list, GL_COMPILE);
    if (strips > 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 12, polyline->points.front().data());
        for (int i = 0; i < strips; ++i)
            glDrawArrays(GL_LINE_STRIP, firsts[static_cast<std::size_t>(i)], counts[static_cast<std::size_t>(i)]);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glEndList();
}

PolylineCLRenderer::~PolylineCLRenderer()
{
    releaseLists(m_list, 1);
}

void PolylineCLRenderer::render() const
{
    glCallList(m_list);
}

PolylineVBORenderer::PolylineVBORenderer(const std::shared_ptr<bvxsg::Polyline>& polyline)
{
    if (!glGenBuffers || !polyline)
        return;
    glGenBuffers(1, &m_buffer);
    m_strips = stripRanges(*polyline, m_firsts, m_counts);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(polyline->points.size() * 12),
                 polyline->points.empty() ? nullptr : polyline->points.front().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

PolylineVBORenderer::~PolylineVBORenderer()
{
    if (m_buffer)
        releaseBuffer(m_buffer);
}

void PolylineVBORenderer::render() const
{
    if (!m_buffer)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (m_strips > 0)
        glMultiDrawArrays(GL_LINE_STRIP, m_firsts.data(), m_counts.data(), m_strips);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace bvxgl
