// The list canvas and its per-pixel-lit variant. Both draw the list renderer table in the
// renderer's frame order, one frame per invalidation.
#pragma once

#include "LineBatches.h"
#include "rendermodel/ICanvas.h"

#include <memory>

namespace bvx { class IDocument; }
namespace bvxgl { class IRenderContext; }

namespace bvxgllist {

struct ListSchemas;
struct FrameHooks;
class ShaderManager;
class ShaderProgram;

class VboCanvas : public bvxgl::ICanvas
{
public:
    VboCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    ~VboCanvas() override;

    bool OnCreate() override;
    void OnDestroy() override;
    // Draws one frame when invalidated, drawing is enabled and the five tables are there;
    // otherwise the frame stays due.
    void OnDraw() const override;
    void OnSize(unsigned int x, unsigned int y, unsigned int width, unsigned int height) override;
    void Invalidate() override;

    bool isInvalidated() const { return m_dirty; }

protected:
    // Called with the tables once a frame is due, before the context is activated.
    virtual void prepare(const ListSchemas&) const {}
    virtual const FrameHooks& hooks() const;

    std::shared_ptr<bvxgl::IRenderContext> m_context;
    std::shared_ptr<bvx::IDocument> m_document;
    mutable bool m_dirty = false;
    mutable LineBatches m_lines;   // kept from frame to frame while the line primitives stay
};

// The list canvas with one GLSL 1.20 program over the pre-renderers, polylines, texts and
// meshes, its light moved back by the radius of the visible model's bounding sphere. The
// program is built at construction (the context must be current); when it does not build
// the canvas says so on standard output and draws like the list canvas.
class ShaderCanvas : public VboCanvas
{
public:
    ShaderCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    // With other sources (the tests' way of making a program fail).
    ShaderCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document,
                 const char* vertexSource, const char* fragmentSource);
    ~ShaderCanvas() override;

    bool hasProgram() const { return m_program != nullptr; }
    int programId() const { return m_programId; }
    float radius() const { return m_radius; }

    static const char* vertexSource();
    static const char* fragmentSource();

protected:
    void prepare(const ListSchemas& s) const override;
    const FrameHooks& hooks() const override;

private:
    struct Hooks;
    void load(const char* vertexSource, const char* fragmentSource);

    std::unique_ptr<ShaderManager> m_manager;
    ShaderProgram* m_program = nullptr;
    int m_programId = -1;
    mutable float m_radius = 0.0f;
    std::unique_ptr<Hooks> m_hooks;
};

} // namespace bvxgllist
