#pragma once
// Small leaf renderers: scene text as outline glyphs, a 2D texture, one large point, and the
// magenta background that image export colour-keys.
#include "math/Tuple.h"
#include "rendermodel/Handles.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/rendermodel_export.h"

#include <array>
#include <memory>
#include <vector>

namespace bvxsg {
class Text;
}

namespace bvxgl {

class Font;

// One scene text in its font, placed by the text's matrix and scaled to its stored width (or
// its height when the width is nearly 0). A text whose font has no face, or none of whose
// glyphs could be made, draws nothing and says so once on the error stream.
class RENDERMODEL_API TextRenderer : public IRenderer
{
public:
    TextRenderer(DCHandle dc, const std::shared_ptr<Font>& font, const bvxsg::Text& text);
    void render() const override;
    const bvxmath::Tuple<float, 16>& placement() const { return m_placement; }
    bool drawsGlyphs() const { return m_glyphs != nullptr; }

private:
    std::shared_ptr<IRenderer> m_glyphs;
    bvxmath::Tuple<float, 16> m_placement;
};

// Owns one 2D texture; render enables texturing, binds it and applies the stored parameters.
// Texturing stays on and the texture bound afterwards.
class RENDERMODEL_API TextureRenderer : public IRenderer
{
public:
    // 8-bit pixels, rows bottom-up, 3 or 4 bytes a pixel; mipmaps built on upload.
    TextureRenderer(const unsigned int& width, const unsigned int& height, const unsigned char& components,
                    const unsigned char* pixels);
    // Adopts an existing texture (deleted with this renderer).
    explicit TextureRenderer(const unsigned int& texture);
    ~TextureRenderer() override;
    TextureRenderer(const TextureRenderer&) = delete;
    TextureRenderer& operator=(const TextureRenderer&) = delete;

    void setParameter(const int& target, const int& name, const int& value);
    void render() const override;
    unsigned int texture() const { return m_texture; }

private:
    unsigned int m_texture = static_cast<unsigned int>(-1);
    std::vector<std::array<int, 3>> m_parameters;
};

// One smoothed point of size 8; the point size stays 8 after it is drawn.
class RENDERMODEL_API VertexRenderer : public IRenderer
{
public:
    explicit VertexRenderer(const bvxmath::Tuple<float, 3>& point);
    ~VertexRenderer() override;
    VertexRenderer(const VertexRenderer&) = delete;
    VertexRenderer& operator=(const VertexRenderer&) = delete;
    void render() const override;

private:
    void compileList(const bvxmath::Tuple<float, 3>& point);
    unsigned int m_list = static_cast<unsigned int>(-1);
};

// Clears the colour buffer to magenta (the clear colour stays magenta, depth untouched).
class RENDERMODEL_API TransparentBackgroundRenderer : public IRenderer
{
public:
    void render() const override;
};

} // namespace bvxgl
