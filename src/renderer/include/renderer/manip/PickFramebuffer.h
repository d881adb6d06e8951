// The image a colour pick draws into: a framebuffer object of its own, single-sampled, with
// 8-bit red, green, blue and alpha and a 24-bit depth buffer. A pick name needs all four
// bytes of its pixel (the entity type lives in the alpha byte), and a view window's buffer
// need not have them: a window visual may have no alpha at all, or several samples a pixel.
#pragma once

#include "renderer/renderer_export.h"

namespace bvxgl {

class RENDERER_API PickFramebuffer
{
public:
    PickFramebuffer() = default;
    // A copy, and the target of an assignment, own no GL objects of the other.
    PickFramebuffer(const PickFramebuffer&) {}
    PickFramebuffer& operator=(const PickFramebuffer&) { return *this; }
    // No OpenGL here: release() gives the objects back on the context that made them.
    ~PickFramebuffer() = default;

    // New objects of width x height on the current context (the old ones released); false,
    // with none left, for a zero size or when the driver refuses the framebuffer.
    bool resize(unsigned int width, unsigned int height);
    void release();
    bool valid() const { return m_fbo != 0; }
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

    // While it lives, the pick image is bound for drawing and reading with its viewport;
    // afterwards the framebuffers, renderbuffer and viewport found bound are back (a window's
    // own or a headless context's off-screen one).
    class RENDERER_API Binding
    {
    public:
        explicit Binding(const PickFramebuffer& image);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        int m_draw = 0;
        int m_read = 0;
        int m_renderbuffer = 0;
        int m_viewport[4] = {0, 0, 0, 0};
    };

private:
    unsigned int m_fbo = 0;
    unsigned int m_colour = 0;
    unsigned int m_depth = 0;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
};

} // namespace bvxgl
