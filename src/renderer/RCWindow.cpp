// Contexts on a window of the program (and the own temporary context).
#include "renderer/RenderContexts.h"
#include "rendermodel/GLRelease.h"
#include "renderer/RenderHost.h"
#include "rendermodel/HeadlessContext.h"

#include <GL/glew.h>

namespace bvxgl {

bool loadGLEntryPoints()
{
    // Debian's GLEW is built for GLX: on an EGL context it loads every entry point and then
    // answers GLEW_ERROR_NO_GLX_DISPLAY, which is success here.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    glGetError();   // GLEW may leave an error behind
    return result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
}

namespace {

GLRCHandle sharedGLRC(const std::shared_ptr<IRenderContext>& shared)
{
    return shared ? shared->currentGLRC() : nullptr;
}

} // namespace

// ---- RCWindow ----

RCWindow::RCWindow(std::shared_ptr<IGLSurface> window, std::shared_ptr<IRenderContext> shared)
    : m_window(std::move(window)), m_shared(std::move(shared))
{
}

RCWindow::~RCWindow() = default;

bool RCWindow::create()
{
    if (!m_window)
        return false;
    m_glrc = m_window->createContext(sharedGLRC(m_shared));
    if (!m_glrc)
        return false;
    if (!m_window->makeCurrent(m_glrc) || !loadGLEntryPoints()) {
        m_window->makeCurrent(nullptr);
        m_window->deleteContext(m_glrc);
        m_glrc = nullptr;
        return false;
    }
    m_dc = m_window->surface();
    activate();
    return true;
}

void RCWindow::activate()
{
    if (!m_glrc)
        return;
    // GL objects freed on other threads since are deleted here, in the context they were made
    // in (every renderer of the view shares its objects with it).
    if (m_window->makeCurrent(m_glrc))
        drainReleases();
}

void RCWindow::deactivate()
{
    if (m_glrc)
        m_window->swapBuffers();
}

void RCWindow::destroy()
{
    if (!m_glrc)
        return;
    deactivate();
    m_window->makeCurrent(nullptr);
    m_window->deleteContext(m_glrc);
    m_glrc = nullptr;
    m_dc = nullptr;
}

DCHandle RCWindow::currentDC() const { return m_dc; }
GLRCHandle RCWindow::currentGLRC() const { return m_glrc; }

// ---- RCTemp ----

RCTemp::RCTemp() = default;

RCTemp::RCTemp(unsigned int width, unsigned int height, std::shared_ptr<IRenderContext> shared)
    : m_width(width), m_height(height), m_shared(std::move(shared))
{
}

RCTemp::RCTemp(std::shared_ptr<IGLSurface> window, unsigned int width, unsigned int height,
               std::shared_ptr<IRenderContext> shared)
    : m_windowGiven(true), m_window(std::move(window)), m_width(width), m_height(height),
      m_shared(std::move(shared))
{
}

RCTemp::~RCTemp() = default;

bool RCTemp::create()
{
    if (m_windowGiven) {
        if (!m_window)
            return false;
        m_glrc = m_window->createContext(sharedGLRC(m_shared));
        if (!m_glrc)
            return false;
        if (!m_window->makeCurrent(m_glrc)) {
            m_window->deleteContext(m_glrc);
            m_glrc = nullptr;
            return false;
        }
        return true;
    }
    // A headless context shares nothing with a window's context: the window system differs.
    m_own = std::make_shared<HeadlessContext>();
    const int w = m_width > 0 ? static_cast<int>(m_width) : 1;
    const int h = m_height > 0 ? static_cast<int>(m_height) : 1;
    return m_own->create(w, h);
}

void RCTemp::activate()
{
    if (m_windowGiven) {
        if (m_glrc)
            m_window->makeCurrent(m_glrc);
    } else if (m_own && m_own->makeCurrent()) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_own->framebuffer());
    }
}

void RCTemp::deactivate()
{
    if (m_windowGiven) {
        if (m_glrc) {
            m_window->swapBuffers();
            m_window->makeCurrent(nullptr);
        }
    } else if (m_own && m_own->isValid()) {
        glFlush();
    }
}

void RCTemp::destroy()
{
    if (m_windowGiven) {
        if (m_glrc) {
            m_window->makeCurrent(nullptr);
            m_window->deleteContext(m_glrc);
            m_glrc = nullptr;
        }
    } else if (m_own) {
        m_own->destroy();
        m_own.reset();
    }
}

DCHandle RCTemp::currentDC() const { return m_windowGiven && m_window ? m_window->surface() : nullptr; }
GLRCHandle RCTemp::currentGLRC() const { return m_glrc; }

} // namespace bvxgl
