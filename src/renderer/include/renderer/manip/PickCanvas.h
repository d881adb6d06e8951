// Pick canvases over the OpenGL selection buffer: the scene is drawn in GL_SELECT mode around
// a pick window and the buffer's hit records become pick results.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IPickCanvas.h"

#include <memory>
#include <vector>

namespace bvx { class IDocument; }

namespace bvxgl {

class IPickVisitor;
class IRenderContext;

class RENDERER_API OGLPickCanvas : public IPickCanvas
{
public:
    // Words of the selection buffer before it ever had to grow.
    static constexpr int INITIAL_BUFFER_WORDS = 512;
    // The buffer grows (doubling) up to this many words on a dense pick.
    static constexpr int MAX_BUFFER_WORDS = 1 << 22;

    OGLPickCanvas(std::shared_ptr<IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    OGLPickCanvas(const OGLPickCanvas&);
    OGLPickCanvas& operator=(const OGLPickCanvas&);
    ~OGLPickCanvas() override;

    bool OnCreate() override;
    void OnDestroy() override;
    void OnSize(unsigned int, unsigned int, unsigned int, unsigned int) override;
    // Stores the window, zeroes the selection buffer and empties the results.
    void Set(int x, int y, int size, unsigned short flags) override;
    const std::vector<PickResult>& Get() const override;

    int x() const { return m_x; }
    int y() const { return m_y; }
    int size() const { return m_size; }
    unsigned short flags() const { return m_flags; }
    const std::vector<unsigned int>& selectionBuffer() const { return m_buffer; }

protected:
    // Appends one result per record with at least one name; depths are the window depths
    // scaled by 2^-31. A negative count (overflow) adds nothing.
    void processHits(int hits) const;
    std::vector<unsigned int>& buffer() const { return m_buffer; }

    std::shared_ptr<IRenderContext> m_context;
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<IPickVisitor> m_visitor;
    mutable std::vector<unsigned int> m_buffer;
    int m_x;
    int m_y;
    int m_size;
    unsigned short m_flags;
    mutable std::vector<PickResult> m_results;
};

class RENDERER_API PickCanvas : public OGLPickCanvas
{
public:
    PickCanvas(std::shared_ptr<IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    PickCanvas(const PickCanvas&);
    PickCanvas& operator=(const PickCanvas&);
    ~PickCanvas() override;

    // One selection pass at the stored window (more when the buffer had to grow).
    void OnDraw() const override;
    // Nothing: this canvas draws at every pick.
    void Invalidate() override;

private:
    // One GL_SELECT pass; the hit count (negative when the buffer overflowed).
    int selectionPass() const;
};

} // namespace bvxgl
