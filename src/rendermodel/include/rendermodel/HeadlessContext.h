#pragma once
// An OpenGL context without a window: EGL on the surfaceless Mesa platform, compatibility
// profile, drawing into a framebuffer object with an RGBA8 colour and a depth-24/stencil-8
// renderbuffer. Tests, benchmarks and the off-screen render contexts draw with it.
#include "rendermodel/rendermodel_export.h"

#include <string>
#include <vector>

namespace bvxgl {

class RENDERMODEL_API HeadlessContext
{
public:
    HeadlessContext();
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // Makes the context current, loads the GL entry points (GLEW) and binds a framebuffer of
    // width x height pixels with the viewport set to it. False with error() set on failure.
    bool create(int width, int height);
    // Releases the framebuffer and the context (made current first).
    void destroy();
    bool isValid() const { return m_context != nullptr; }

    bool makeCurrent();
    // Replaces the framebuffer by one of the new size (bound, viewport set).
    bool resize(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    unsigned int framebuffer() const { return m_fbo; }
    const std::string& error() const { return m_error; }

    // Waits until every GL command sent so far has been carried out (glFinish).
    void finish() const;

    // The framebuffer's pixels as R, G, B, A bytes, bottom row first, width * 4 bytes a row.
    std::vector<unsigned char> readPixels() const;

private:
    bool makeFramebuffer(int width, int height);
    void releaseFramebuffer();
    bool fail(const std::string& message);

    void* m_display = nullptr;   // EGLDisplay
    void* m_context = nullptr;   // EGLContext
    unsigned int m_fbo = 0;
    unsigned int m_colour = 0;
    unsigned int m_depthStencil = 0;
    int m_width = 0;
    int m_height = 0;
    std::string m_error;
};

} // namespace bvxgl
