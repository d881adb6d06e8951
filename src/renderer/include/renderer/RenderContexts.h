// The render contexts a canvas draws into. Each owns (or wraps) one OpenGL context and the
// surface under it; create and destroy make and release the GL objects, destructors touch
// neither OpenGL nor the window. Copies share the handles: only one copy may call destroy.
//
//   RCWindow            a view window's canvas (IGLSurface, made by the program)
//   RCTemp              a context of its own, or on a given window, for loading entry points
//   RCBuffer            an off-screen framebuffer object on a context shared with another
//   RCBitmap            a memory image on a headless context of its own
//   RCBackBufferReader  wraps another context; ending a frame reads its pixels back
//
// A context for a host control that hands in its own drawing surface per frame is not
// offered: the desktop has no such hosts.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IRenderContext.h"

#include <memory>

namespace bvxgl {

class HeadlessContext;
class IGLSurface;

// Loads the OpenGL entry points for the current context (GLEW). False when that failed.
RENDERER_API bool loadGLEntryPoints();

// The context of a view window. It stays current between frames; ending a frame swaps.
class RENDERER_API RCWindow : public IRenderContext
{
public:
    // shared: a context whose display lists, buffers and textures this one shares (may be
    // empty).
    RCWindow(std::shared_ptr<IGLSurface> window, std::shared_ptr<IRenderContext> shared);
    ~RCWindow() override;

    bool create() override;
    // Makes the context current, drawing into the window.
    void activate() override;
    // Swaps the window's buffers; the context stays current.
    void deactivate() override;
    // One more swap, then the context is released and deleted.
    void destroy() override;
    DCHandle currentDC() const override;
    GLRCHandle currentGLRC() const override;

private:
    std::shared_ptr<IGLSurface> m_window;
    DCHandle m_dc = nullptr;
    GLRCHandle m_glrc = nullptr;
    std::shared_ptr<IRenderContext> m_shared;
};

// A short-lived context that loads the GL entry points before the real context is made:
// a headless context of its own (at least 1 x 1 pixels), or a context on a given window.
class RENDERER_API RCTemp : public IRenderContext
{
public:
    RCTemp();
    RCTemp(unsigned int width, unsigned int height, std::shared_ptr<IRenderContext> shared);
    RCTemp(std::shared_ptr<IGLSurface> window, unsigned int width, unsigned int height,
           std::shared_ptr<IRenderContext> shared);
    ~RCTemp() override;

    bool create() override;
    void activate() override;
    // Ends the frame: a window is swapped and released; the own context is flushed.
    void deactivate() override;
    void destroy() override;
    DCHandle currentDC() const override;
    GLRCHandle currentGLRC() const override;

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

private:
    bool m_windowGiven = false;
    std::shared_ptr<IGLSurface> m_window;
    std::shared_ptr<HeadlessContext> m_own;
    GLRCHandle m_glrc = nullptr;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    std::shared_ptr<IRenderContext> m_shared;
};

// Off-screen drawing of a fixed size: a framebuffer object (RGBA8 colour, depth 24, stencil
// 8; 4 samples when multisampling is asked for and offered) on the shared context, or on a
// headless context of its own when none is given. Ending a frame resolves the samples and
// leaves the image bound for reading.
class RENDERER_API RCBuffer : public IRenderContext
{
public:
    RCBuffer(unsigned int width, unsigned int height, bool multisample,
             std::shared_ptr<IRenderContext> shared);
    ~RCBuffer() override;

    // False when the size is 0 or above the driver's limit, or the driver has no framebuffer
    // objects.
    bool create() override;
    // Makes the owning context current and binds the buffer for drawing and reading.
    void activate() override;
    // Resolves the samples and flushes; the owning context is not ended (a window behind it
    // is not swapped).
    void deactivate() override;
    void destroy() override;
    DCHandle currentDC() const override;
    GLRCHandle currentGLRC() const override;

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    bool multisampled() const { return m_samples > 0; }
    // Copies the drawn samples into the readable image and binds it for reading.
    void resolve() const;

private:
    IRenderContext* owner() const;
    void releaseObjects();

    unsigned int m_width;
    unsigned int m_height;
    bool m_multisample;
    std::shared_ptr<IRenderContext> m_shared;
    std::shared_ptr<RCTemp> m_own;
    int m_samples = 0;
    unsigned int m_drawFbo = 0;      // multisampled when m_samples > 0, else the image itself
    unsigned int m_drawColour = 0;
    unsigned int m_drawDepth = 0;
    unsigned int m_readFbo = 0;      // the resolved image (multisampled only)
    unsigned int m_readColour = 0;
};

// Drawing into memory on a headless context of its own, single-buffered.
class RENDERER_API RCBitmap : public IRenderContext
{
public:
    RCBitmap(unsigned int width, unsigned int height);
    ~RCBitmap() override;

    bool create() override;
    void activate() override;
    // Waits until the image is complete.
    void deactivate() override;
    void destroy() override;
    // Always null: the bitmap has no window-system surface.
    DCHandle currentDC() const override;
    GLRCHandle currentGLRC() const override;

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

private:
    std::shared_ptr<HeadlessContext> m_context;
    unsigned int m_width;
    unsigned int m_height;
};

// Wraps another context; ending a frame reads the frame's pixels into memory instead of
// ending the wrapped context's frame (a window behind it never swaps).
class RENDERER_API RCBackBufferReader : public IRenderContext
{
public:
    RCBackBufferReader(unsigned int width, unsigned int height, std::shared_ptr<IRenderContext> wrapped);
    ~RCBackBufferReader() override;

    // Does nothing: the wrapped context must exist already.
    bool create() override;
    void activate() override;
    // Reads width x height pixels as R, G, B, A bytes, bottom row first, each row
    // rowLength() pixels long (the padding pixels stay zero). The buffer is made once.
    void deactivate() override;
    // Drops the pixels; the wrapped context is left alone.
    void destroy() override;
    DCHandle currentDC() const override;
    GLRCHandle currentGLRC() const override;

    // Empty until the first frame was read.
    const std::shared_ptr<unsigned char>& getData() const { return m_data; }
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    // (width + 4) / 4 * 4: 1 to 4 pixels more than the width.
    static unsigned int rowLength(unsigned int width) { return (width + 4) / 4 * 4; }

private:
    unsigned int m_width;
    unsigned int m_height;
    std::shared_ptr<IRenderContext> m_wrapped;
    std::shared_ptr<unsigned char> m_data;
};

} // namespace bvxgl
