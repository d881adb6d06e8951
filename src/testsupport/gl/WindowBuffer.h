// A stand-in for a view window's own framebuffer on the headless context: colour in a chosen
// format (a window visual may have no alpha) with as many samples as asked, and a depth
// buffer. Bound from construction to destruction; the framebuffer found bound before is bound
// again at the end.
#pragma once

#include <string>
#include <vector>

namespace bvxtest {

class WindowBuffer
{
public:
    struct Kind
    {
        const char* what;
        unsigned int colourFormat;  // GL_RGB8, GL_RGBA8, ...
        int samples;                // 0 for one sample a pixel
    };
    // The kinds a desktop visual may give a window.
    static std::vector<Kind> desktopKinds();

    WindowBuffer(const Kind& kind, int width, int height);
    ~WindowBuffer();
    WindowBuffer(const WindowBuffer&) = delete;
    WindowBuffer& operator=(const WindowBuffer&) = delete;

    // False when the driver refused this kind.
    bool complete() const { return m_complete; }
    unsigned int framebuffer() const { return m_fbo; }
    // The framebuffers bound for drawing and reading now are this one.
    bool bound() const;

private:
    unsigned int m_fbo = 0;
    unsigned int m_colour = 0;
    unsigned int m_depth = 0;
    int m_previous = 0;
    bool m_complete = false;
};

} // namespace bvxtest
