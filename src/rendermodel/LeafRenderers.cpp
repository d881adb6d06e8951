#include "rendermodel/LeafRenderers.h"
#include "rendermodel/GLRelease.h"

#include "data/Text.h"
#include "math/MatrixUtils.h"
#include "platform/TextCodec.h"
#include "rendermodel/Font.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace bvxgl {

TextRenderer::TextRenderer(DCHandle dc, const std::shared_ptr<Font>& font, const bvxsg::Text& text)
    : m_placement(text.placement)
{
    float width = 0.0f, height = 0.0f;
    std::shared_ptr<Font::Renderer> glyphs = font ? font->create(dc, text.length(), text.get(), width, height) : nullptr;
    if (glyphs && glyphs->glyphCount() > 0)
        m_glyphs = glyphs;
    if (text.length() > 0 && !m_glyphs) {
        std::fprintf(stderr, "rendermodel: the text \"%s\" is not drawn: %s\n", bvxsys::toUtf8(text.get()).c_str(),
                     font && font->isValid() ? "the font holds none of its characters" : "its font could not be loaded");
    }
    // The stored width decides the size, the height only when the width is (nearly) zero.
    // A string whose glyphs measure nothing keeps its placement.
    float scale = 1.0f;
    if (text.length() > 0 && width > 0.0f) {
        scale = text.width / width;
        if (std::fabs(scale) <= 0.001f && height > 0.0f && std::fabs(text.height / height) > 0.001f)
            scale = text.height / height;
    } else if (text.length() > 0 && height > 0.0f && std::fabs(text.height / height) > 0.001f) {
        scale = text.height / height;
    }
    m_placement = bvxmath::MatrixUtils::multiply(
        m_placement, bvxmath::MatrixUtils::createScaling(bvxmath::Tuple<float, 3>(scale, scale, 1.0f)));
}

void TextRenderer::render() const
{
    if (!m_glyphs)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(m_placement.data());
    m_glyphs->render();
    glPopMatrix();
}

TextureRenderer::TextureRenderer(const unsigned int& width, const unsigned int& height,
                                 const unsigned char& components, const unsigned char* pixels)
{
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 components == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TextureRenderer::TextureRenderer(const unsigned int& texture) : m_texture(texture) {}

TextureRenderer::~TextureRenderer()
{
    if (m_texture != static_cast<unsigned int>(-1))
        releaseTexture(m_texture);
}

void TextureRenderer::setParameter(const int& target, const int& name, const int& value)
{
    m_parameters.push_back({target, name, value});
}

void TextureRenderer::render() const
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    for (const auto& p : m_parameters)
        glTexParameteri(static_cast<GLenum>(p[0]), static_cast<GLenum>(p[1]), p[2]);
}

VertexRenderer::VertexRenderer(const bvxmath::Tuple<float, 3>& point)
{
    compileList(point);
}

VertexRenderer::~VertexRenderer()
{
    releaseLists(m_list, 1);
}

void VertexRenderer::compileList(const bvxmath::Tuple<float, 3>& point)
{
    m_list = glGenLists(1);
    glNewList(m_list, GL_COMPILE);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(8.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 12, point.data());
    glDrawArrays(GL_POINTS, 0, 1);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_POINT_SMOOTH);
    glEndList();
}

void VertexRenderer::render() const
{
    glCallList(m_list);
}

void TransparentBackgroundRenderer::render() const
{
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace bvxgl
