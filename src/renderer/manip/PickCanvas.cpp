#include "renderer/manip/PickCanvas.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/PickPass.h"

#include "rendermodel/Camera.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/SCRenderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <utility>

namespace bvxgl {

OGLPickCanvas::OGLPickCanvas(std::shared_ptr<IRenderContext> context,
                             std::shared_ptr<bvx::IDocument> document)
    : m_context(std::move(context)), m_document(std::move(document)),
      m_buffer(INITIAL_BUFFER_WORDS, 0u), m_x(0), m_y(0), m_size(3), m_flags(0xFFFF)
{
}
OGLPickCanvas::OGLPickCanvas(const OGLPickCanvas&) = default;
OGLPickCanvas& OGLPickCanvas::operator=(const OGLPickCanvas&) = default;
OGLPickCanvas::~OGLPickCanvas() = default;

bool OGLPickCanvas::OnCreate() { return true; }
void OGLPickCanvas::OnDestroy() {}
void OGLPickCanvas::OnSize(unsigned int, unsigned int, unsigned int, unsigned int) {}

void OGLPickCanvas::Set(int x, int y, int size, unsigned short flags)
{
    m_x = x;
    m_y = y;
    m_size = size;
    m_flags = flags;
    std::fill(m_buffer.begin(), m_buffer.end(), 0u);
    m_results.clear();
}

const std::vector<PickResult>& OGLPickCanvas::Get() const { return m_results; }

void OGLPickCanvas::processHits(int hits) const
{
    const std::size_t n = m_buffer.size();
    std::size_t at = 0;
    for (int h = 0; h < hits; ++h) {
        if (at + 3 > n)
            break;
        const unsigned int count = m_buffer[at];
        const float zMin = static_cast<float>(m_buffer[at + 1]) * (1.0f / 2147483648.0f);
        const float zMax = static_cast<float>(m_buffer[at + 2]) * (1.0f / 2147483648.0f);
        at += 3;
        if (count > n - at)
            break;  // a record that does not fit: never read past the buffer
        if (count > 0) {
            const std::vector<unsigned int> names(m_buffer.begin() + static_cast<long>(at),
                                                  m_buffer.begin() + static_cast<long>(at + count));
            m_results.emplace_back(zMin, zMax, names);
        }
        at += count;
    }
}

PickCanvas::PickCanvas(std::shared_ptr<IRenderContext> context,
                       std::shared_ptr<bvx::IDocument> document)
    : OGLPickCanvas(std::move(context), std::move(document))
{
    m_visitor = std::make_shared<PairVisitorDefault>();
}
PickCanvas::PickCanvas(const PickCanvas&) = default;
PickCanvas& PickCanvas::operator=(const PickCanvas&) = default;
PickCanvas::~PickCanvas() = default;

void PickCanvas::Invalidate() {}

int PickCanvas::selectionPass() const
{
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    glSelectBuffer(static_cast<GLsizei>(m_buffer.size()), m_buffer.data());
    glRenderMode(GL_SELECT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // No polygon offset: with it the selection depths of this driver family come out as 0,
    // and the nearest hit could no longer be told from the others.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    if (renderer && renderer->camera) {
        GLint viewport[4] = {0, 0, static_cast<GLint>(renderer->camera->width()),
                                   static_cast<GLint>(renderer->camera->height())};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Centred on the pixel under the pointer: window row y (from the top) is GL row
        // height - 1 - y, whose centre lies half a pixel above its lower edge.
        gluPickMatrix(m_x + 0.5, viewport[3] - m_y - 0.5, m_size, m_size, viewport);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        manip::drawPickables(m_document, renderer, m_visitor, m_flags,
                             manip::PickStyle::SelectionBuffer);
    }
    glPopAttrib();
    return glRenderMode(GL_RENDER);
}

void PickCanvas::OnDraw() const
{
    // A dense assembly can write more records than the buffer holds (GL then reports a
    // negative count): grow the buffer and draw again rather than find nothing.
    int hits = selectionPass();
    while (hits < 0 && m_buffer.size() < static_cast<std::size_t>(MAX_BUFFER_WORDS)) {
        m_buffer.assign(m_buffer.size() * 2, 0u);
        hits = selectionPass();
    }
    processHits(hits);
}

} // namespace bvxgl
