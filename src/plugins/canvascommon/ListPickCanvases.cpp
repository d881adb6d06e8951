#include "ListPickCanvases.h"
#include "ListPasses.h"
#include "renderer/manip/PickImageState.h"

#include "data/SCSceneRT.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "rendermodel/Camera.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MatrixDraw.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace bvxgllist {

namespace {

const unsigned short kMeshes = 1, kPolylines = 2, kPoints = 4, kPre = 8, kPost = 16, kTexts = 32;

int cameraWidth(const bvxgl::SCRenderer& r) { return r.camera ? static_cast<int>(r.camera->width()) : 0; }
int cameraHeight(const bvxgl::SCRenderer& r) { return r.camera ? static_cast<int>(r.camera->height()) : 0; }

template <typename Set>
void pickAll(const Set& renderers, const std::shared_ptr<bvxgl::IPickVisitor>& visitor,
             const std::shared_ptr<bvxgl::NamesInitializer>& names)
{
    visitor->setEntityType(static_cast<bvxsg::EntityType>(bvxgl::pickname::OBJECT));
    for (const auto& r : renderers)
        r->pick(names, visitor);
}

// A name drawn by a pick visitor (types 1 to 5); the clear colours (0 and white) are not.
bool isName(unsigned int name)
{
    const unsigned int type = bvxgl::pickname::type(name);
    return type >= bvxgl::pickname::OBJECT && type <= bvxgl::pickname::TEXT;
}

} // namespace

// ---- PickCanvasBase ----

PickCanvasBase::PickCanvasBase(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document)
    : m_context(std::move(context)), m_document(std::move(document))
{
}

PickCanvasBase::~PickCanvasBase() = default;
bool PickCanvasBase::OnCreate() { return true; }
void PickCanvasBase::OnDestroy() {}
void PickCanvasBase::OnSize(unsigned int, unsigned int, unsigned int, unsigned int) {}
const std::vector<bvxgl::PickResult>& PickCanvasBase::Get() const { return m_results; }

// ---- PickCanvas (selection mode) ----

PickCanvas::PickCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document)
    : PickCanvasBase(std::move(context), std::move(document)), m_buffer(kBufferSize, 0u),
      m_visitor(std::make_shared<bvxgl::PairVisitorDefault>())
{
}

PickCanvas::~PickCanvas() = default;
void PickCanvas::Invalidate() {}

void PickCanvas::Set(int x, int y, int size, unsigned short flags)
{
    m_x = x;
    m_y = y;
    m_size = size;
    m_flags = flags;
    std::fill(m_buffer.begin(), m_buffer.end(), 0u);
    m_results.clear();
}

void PickCanvas::OnDraw() const
{
    const ListSchemas s = ListSchemas::fetch(m_document.get());
    if (!s.complete() || !drawEnabled(s.renderer))
        return;
    const bvxgl::SCRenderer& r = *s.renderer;
    const int width = cameraWidth(r);
    const int height = cameraHeight(r);
    if (width <= 0 || height <= 0)
        return;
    glSelectBuffer(kBufferSize, m_buffer.data());
    glRenderMode(GL_SELECT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    auto names = std::make_shared<bvxgl::NamesInitializer>();

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GLint viewport[4] = {0, 0, width, height};
    gluPickMatrix(m_x, height - m_y, m_size, m_size, viewport);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (r.cameraRenderer)
        r.cameraRenderer->render();   // multiplies the camera's projection onto the pick matrix

    if (m_flags & kPre)
        pickAll(r.preRenderers, m_visitor, names);
    if (m_flags & kPolylines)
        renderPolylines(s, m_visitor.get());
    if (m_flags & (kPolylines | kTexts))
        renderTexts(s, m_visitor.get());
    if (m_flags & kMeshes)
        renderMeshes(s, m_visitor.get());
    if (m_flags & kPoints) {
        // Every point row by key, each under its own matrix.
        bvxsg::VertexRT& rt = s.runtime->vertex;
        const bvxgl::RendererList& points = s.list->pointRenderers;
        if (!points.empty() &&
            bvxsgutils::DataTools::updateRenderState(rt.rows, &s.runtime->visibility.filter3, rt.rowFlags)) {
            m_visitor->setEntityType(static_cast<bvxsg::EntityType>(bvxgl::pickname::VERTEX));
            for (int key = 0; key < rt.rows.size() && key < rt.rowFlags.size(); ++key) {
                const auto& row = rt.rows.getValue(key);
                const int index = row.second;
                if (!(rt.rowFlags.getValue(key) & bvxsg::ROW_DRAWN) || index < 0 ||
                    index >= static_cast<int>(points.size()) || !points[static_cast<std::size_t>(index)])
                    continue;
                m_visitor->pre(key);
                // Always under the row's matrix; the point draws from its vertex block, which
                // the callback sets up.
                bvxglutils::drawUnderMatrix(&row.first.matrix(), points[static_cast<std::size_t>(index)].get(),
                                            s.list->pointCallback, index);
                m_visitor->post(key);
            }
        }
    }
    if (m_flags & kPost)
        pickAll(r.postRenderers, m_visitor, names);
    glPopAttrib();
    processHits(glRenderMode(GL_RENDER));
}

void PickCanvas::processHits(int hits) const
{
    m_results.clear();
    // A negative count means the buffer overflowed: the records that fit are still whole.
    if (hits < 0)
        hits = std::numeric_limits<int>::max();
    const double scale = 1.0 / double(0xFFFFFFFFu);
    std::size_t at = 0;
    for (int h = 0; h < hits && at + 3 <= m_buffer.size(); ++h) {
        const std::size_t count = m_buffer[at];
        if (count == 0 && m_buffer[at + 1] == 0 && m_buffer[at + 2] == 0)
            break;   // the unused rest of the buffer
        if (at + 3 + count > m_buffer.size())
            break;
        const float zMin = static_cast<float>(m_buffer[at + 1] * scale);
        const float zMax = static_cast<float>(m_buffer[at + 2] * scale);
        std::vector<unsigned int> names(m_buffer.begin() + static_cast<long>(at + 3),
                                        m_buffer.begin() + static_cast<long>(at + 3 + count));
        m_results.emplace_back(zMin, zMax, names);
        at += 3 + count;
    }
}

// ---- UCLPickCanvas ----

UCLPickCanvas::UCLPickCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document)
    : PickCanvasBase(std::move(context), std::move(document)), m_visitor(std::make_shared<bvxgl::PairVisitorRBO>())
{
}

UCLPickCanvas::~UCLPickCanvas() = default;

void UCLPickCanvas::Invalidate() { m_dirty = true; }

void UCLPickCanvas::Set(int x, int y, int size, unsigned short flags)
{
    m_x = x;
    m_y = y;
    m_size = std::max(size, 1);
    m_flags = flags;
    m_boxWidth = m_boxHeight = 2 * m_size;
    m_pixels.assign(static_cast<std::size_t>(m_boxWidth * m_boxHeight * 4), 0);
    m_results.clear();
}

const std::vector<bvxgl::PickResult>& UCLPickCanvas::Get() const
{
    struct Hit { int distance; unsigned int name; };
    std::vector<Hit> hits;
    const int centre = m_boxWidth / 2;
    for (int row = 0; row < m_boxHeight; ++row)
        for (int col = 0; col < m_boxWidth; ++col) {
            const std::uint8_t* p = &m_pixels[static_cast<std::size_t>((row * m_boxWidth + col) * 4)];
            const unsigned int name = bvxgl::pickname::fromRGBA(p);
            if (isName(name))
                hits.push_back({(col - centre) * (col - centre) + (row - centre) * (row - centre), name});
        }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    m_results.clear();
    std::vector<unsigned int> seen;
    for (const Hit& h : hits) {
        if (std::find(seen.begin(), seen.end(), h.name) != seen.end())
            continue;
        seen.push_back(h.name);
        m_results.emplace_back(0.0f, 0.0f, std::vector<unsigned int>{h.name});
    }
    return m_results;
}

void UCLPickCanvas::SetPickBox(int x, int y, int size, unsigned short flags)
{
    m_x = x;
    m_y = y;
    m_size = size;
    m_flags = flags;
}

void UCLPickCanvas::GetPickBox(int, int, std::vector<bvxgl::PickResult>& results)
{
    std::vector<unsigned int> seen;
    for (std::size_t i = 0; i + 4 <= m_pixels.size(); i += 4) {
        const unsigned int name = bvxgl::pickname::fromRGBA(&m_pixels[i]);
        if (isName(name) && std::find(seen.begin(), seen.end(), name) == seen.end()) {
            seen.push_back(name);
            results.emplace_back(0.0f, 0.0f, std::vector<unsigned int>{name});
        }
    }
}

void UCLPickCanvas::draw(const std::shared_ptr<bvxgl::SCRenderer>& renderer) const
{
    ListSchemas s = ListSchemas::fetch(m_document.get());
    s.renderer = renderer;
    if (!s.complete())
        return;
    const bvxgl::SCRenderer& r = *renderer;
    bvxgl::beginPickImage();
    auto names = std::make_shared<bvxgl::NamesInitializer>();
    if (r.cameraRenderer)
        r.cameraRenderer->render();
    pickAll(r.preRenderers, m_visitor, names);
    if (m_flags & (kMeshes | kPoints)) {
        glPolygonOffset(1.0f, 1.0f);
        renderMeshes(s, m_visitor.get());
    }
    if (m_flags & (kPolylines | kTexts)) {
        glPolygonOffset(1.0f, 1.0f);
        renderTexts(s, m_visitor.get());
    }
    if (m_flags & (kPolylines | kPoints)) {
        glPolygonOffset(-1.0f, 1.0f);
        glLineWidth(2.5f);
        renderPolylines(s, m_visitor.get());
    }
    if (m_flags & kPoints) {
        glPolygonOffset(-1.0f, 1.0f);
        renderPoints(s, m_visitor.get());
    }
    pickAll(r.postRenderers, m_visitor, names);
    glPopAttrib();
}

void UCLPickCanvas::resizeImage(unsigned int width, unsigned int height)
{
    m_image.resize(width, height);
    m_dirty = true;
}

void UCLPickCanvas::copyClipped(const unsigned char* src, int width, int height, int x0, int y0, int w, int h) const
{
    m_boxWidth = w;
    m_boxHeight = h;
    m_pixels.assign(static_cast<std::size_t>(std::max(w, 0) * std::max(h, 0) * 4), 0);
    const int left = std::max(x0, 0);
    const int right = std::min(x0 + w, width);
    const int bottom = std::max(y0, 0);
    const int top = std::min(y0 + h, height);
    if (left >= right || bottom >= top)
        return;
    if (src) {
        for (int y = bottom; y < top; ++y)
            std::memcpy(&m_pixels[static_cast<std::size_t>(((y - y0) * w + (left - x0)) * 4)],
                        src + static_cast<std::size_t>((y * width + left) * 4),
                        static_cast<std::size_t>((right - left) * 4));
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, w);
    glPixelStorei(GL_PACK_SKIP_PIXELS, left - x0);
    glPixelStorei(GL_PACK_SKIP_ROWS, bottom - y0);
    glReadPixels(left, bottom, right - left, top - bottom, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

// ---- PBOPickCanvas ----

PBOPickCanvas::PBOPickCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document)
    : UCLPickCanvas(std::move(context), std::move(document))
{
}

PBOPickCanvas::~PBOPickCanvas() = default;

void PBOPickCanvas::OnDestroy()
{
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (m_pack)
        glDeleteBuffers(1, &m_pack);
    m_pack = 0;
    m_image.release();
}

void PBOPickCanvas::OnSize(unsigned int, unsigned int, unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0)
        return;
    OnDestroy();
    resizeImage(width, height);
    if (!m_image.valid())
        return;
    glGenBuffers(1, &m_pack);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pack);
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(width) * GLsizeiptr(height) * 4, nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_dirty = true;
}

bool PBOPickCanvas::refresh(int x, int y, int width, int height) const
{
    const ListSchemas s = ListSchemas::fetch(m_document.get());
    if (!drawEnabled(s.renderer) || !m_pack || !m_context)
        return false;
    m_context->activate();   // no deactivation: nothing is to be shown
    if (m_dirty) {
        // The read stays inside the pack buffer, whatever the camera says.
        width = std::min(width, m_width);
        height = std::min(height, m_height);
        const bvxgl::PickFramebuffer::Binding bound(m_image);
        draw(s.renderer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pack);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        m_readWidth = width;
        m_readHeight = height;
        m_dirty = false;
    }
    return true;
}

void PBOPickCanvas::OnDraw() const
{
    const ListSchemas s = ListSchemas::fetch(m_document.get());
    if (!s.renderer)
        return;
    const int width = cameraWidth(*s.renderer);
    const int height = cameraHeight(*s.renderer);
    if (!refresh(0, 0, width, height))
        return;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pack);
    const void* image = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    const int w = 2 * m_size;
    if (image)
        copyClipped(static_cast<const unsigned char*>(image), m_readWidth, m_readHeight, squareLeft(),
                    squareBottom(m_readHeight), w, w);
    else
        copyClipped(nullptr, 0, 0, 0, 0, w, w);   // an unreadable image picks nothing
    if (image)
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void PBOPickCanvas::OnDrawPickBox(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // A box read replaces the pick image: the next point pick draws anew.
    m_dirty = true;
    if (!refresh(x, y, width, height))
        return;
    m_dirty = true;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pack);
    const void* image = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    if (image)
        copyClipped(static_cast<const unsigned char*>(image), m_readWidth, m_readHeight, 0, 0, m_readWidth,
                    m_readHeight);
    else
        copyClipped(nullptr, 0, 0, 0, 0, 0, 0);
    if (image)
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

// ---- RBOPickCanvas ----

RBOPickCanvas::RBOPickCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document)
    : UCLPickCanvas(std::move(context), std::move(document))
{
}

RBOPickCanvas::~RBOPickCanvas() = default;

void RBOPickCanvas::OnDestroy() { m_image.release(); }

void RBOPickCanvas::OnSize(unsigned int, unsigned int, unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0)
        return;
    resizeImage(width, height);
}

void RBOPickCanvas::OnDraw() const
{
    const ListSchemas s = ListSchemas::fetch(m_document.get());
    if (!drawEnabled(s.renderer) || !m_image.valid() || !m_context)
        return;
    m_context->activate();
    // The framebuffer the context draws into (a window's or an off-screen one) is bound again
    // afterwards; no buffer swap follows, as the window's image did not change.
    const bvxgl::PickFramebuffer::Binding bound(m_image);
    if (m_dirty) {
        draw(s.renderer);
        m_dirty = false;
    }
    const int w = 2 * m_size;
    const int width = static_cast<int>(m_image.width()), height = static_cast<int>(m_image.height());
    copyClipped(nullptr, width, height, squareLeft(), squareBottom(height), w, w);
}

} // namespace bvxgllist
