#pragma once
// Leaf renderers of the list canvas over the scene resources: index-info renderers (one per
// index block), primitive renderers (one per triangle, line or point range of an index block)
// and the render callbacks that set up the vertex and index arrays before a primitive draws.
// CL classes draw from client memory, VBO classes from buffer objects. The triangle (TL),
// line (LL) and point (PT) kinds differ only in the primitive column of the resources read.
#include "data/Container.h"
#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>

namespace bvxsg {
class IndexInfo;
class PrimitiveInfo;
class SCSceneRes;
} // namespace bvxsg

namespace bvxgl {

class SCListRenderer;

// Client-array index blocks need no set-up: the primitives index the memory directly.
class RENDERMODEL_API IICLRenderer : public IRenderer
{
public:
    explicit IICLRenderer(const std::shared_ptr<bvxsg::IndexInfo>& indices);
    void render() const override;
};

// One element buffer with the block's indices; render binds it and leaves it bound for the
// primitives that follow (the callback's post unbinds it).
class RENDERMODEL_API IIVBORenderer : public IRenderer
{
public:
    explicit IIVBORenderer(const std::shared_ptr<bvxsg::IndexInfo>& indices);
    ~IIVBORenderer() override;
    IIVBORenderer(const IIVBORenderer&) = delete;
    IIVBORenderer& operator=(const IIVBORenderer&) = delete;
    void render() const override;

private:
    unsigned int m_buffer = 0;
};

// Which primitive column of the scene resources a kind reads (primitive -> index block).
enum class PrimitiveKind { Triangles, Lines, Points };
RENDERMODEL_API const bvxsg::Container<int, int>& indexBlockColumn(const bvxsg::SCSceneRes& resources,
                                                                  PrimitiveKind kind);

// Draws one range of an index block from client memory. A range outside its block, or a
// primitive without a block, draws nothing.
class RENDERMODEL_API PrimitiveCLRenderer : public IRenderer
{
public:
    void render() const override;

protected:
    PrimitiveCLRenderer(PrimitiveKind kind, const int& index, const bvxsg::PrimitiveInfo& primitive,
                        const std::shared_ptr<bvxsg::SCSceneRes>& resources);

private:
    std::shared_ptr<bvxsg::SCSceneRes> m_resources;   // keeps the index memory alive
    const int* m_first = nullptr;
    int m_count = 0;
    int m_mode = 0;
};

// Draws one range of the element buffer bound by the callback; nothing when none is bound.
class RENDERMODEL_API PrimitiveVBORenderer : public IRenderer
{
public:
    void render() const override;

protected:
    PrimitiveVBORenderer(const bvxsg::PrimitiveInfo& primitive);

private:
    std::size_t m_offset = 0;   // first index x 4
    int m_count = 0;
    int m_mode = 0;
};

#define BVXGL_PRIMITIVE_RENDERER(Name, Base, Kind)                                                              \
    class RENDERMODEL_API Name : public Base                                                                    \
    {                                                                                                           \
    public:                                                                                                     \
        Name(const int& index, const bvxsg::PrimitiveInfo& primitive,                                           \
             std::shared_ptr<bvxsg::SCSceneRes> resources, std::shared_ptr<SCListRenderer> renderers);          \
    };

BVXGL_PRIMITIVE_RENDERER(TLCLRenderer, PrimitiveCLRenderer, Triangles)
BVXGL_PRIMITIVE_RENDERER(LLCLRenderer, PrimitiveCLRenderer, Lines)
BVXGL_PRIMITIVE_RENDERER(PTCLRenderer, PrimitiveCLRenderer, Points)
BVXGL_PRIMITIVE_RENDERER(TLVBORenderer, PrimitiveVBORenderer, Triangles)
BVXGL_PRIMITIVE_RENDERER(LLVBORenderer, PrimitiveVBORenderer, Lines)
BVXGL_PRIMITIVE_RENDERER(PTVBORenderer, PrimitiveVBORenderer, Points)
#undef BVXGL_PRIMITIVE_RENDERER

// Sets up the arrays of a primitive's vertex block before it draws (pre), switches them off
// after (post), and tells whether two primitives need a new set-up (canCall: their index
// blocks differ). Out-of-range keys skip the set-up.
class RENDERMODEL_API CLRenderCallback : public IRenderCallback
{
public:
    CLRenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources, std::shared_ptr<SCListRenderer> renderers);
    void post(const int& index) const override;

protected:
    void pre(const int& index, const bvxsg::Container<int, int>& column) const;
    bool canCall(const int& index, const int& other, const bvxsg::Container<int, int>& column) const;
    // The index block of primitive i in the column, -1 when out of range.
    static int blockOf(const int& index, const bvxsg::Container<int, int>& column);

    std::shared_ptr<bvxsg::SCSceneRes> m_resources;
    // The list renderer table keeps its callbacks: they must not keep it.
    std::weak_ptr<SCListRenderer> m_renderers;
};

// As CLRenderCallback, also binding the element buffer of the index block; post unbinds
// the element and array buffers.
class RENDERMODEL_API VBORenderCallback : public CLRenderCallback
{
public:
    VBORenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources, std::shared_ptr<SCListRenderer> renderers);
    void post(const int& index) const override;

protected:
    void pre(const int& index, const bvxsg::Container<int, int>& column) const;
};

#define BVXGL_RENDER_CALLBACK(Name, Base)                                                                       \
    class RENDERMODEL_API Name : public Base                                                                    \
    {                                                                                                           \
    public:                                                                                                     \
        Name(std::shared_ptr<bvxsg::SCSceneRes> resources, std::shared_ptr<SCListRenderer> renderers);         \
        void pre(const int& index) const override;                                                              \
        bool canCall(const int& index, const int& other) const override;                                        \
    };

BVXGL_RENDER_CALLBACK(TLCLRenderCallback, CLRenderCallback)
BVXGL_RENDER_CALLBACK(LLCLRenderCallback, CLRenderCallback)
BVXGL_RENDER_CALLBACK(PTCLRenderCallback, CLRenderCallback)
BVXGL_RENDER_CALLBACK(TLVBORenderCallback, VBORenderCallback)
BVXGL_RENDER_CALLBACK(LLVBORenderCallback, VBORenderCallback)
BVXGL_RENDER_CALLBACK(PTVBORenderCallback, VBORenderCallback)
#undef BVXGL_RENDER_CALLBACK

} // namespace bvxgl
