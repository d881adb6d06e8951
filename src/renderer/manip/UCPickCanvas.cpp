#include "renderer/manip/UCPickCanvas.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/PickImageState.h"
#include "renderer/manip/PickPass.h"

#include "rendermodel/Camera.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/RenderTypes.h"
#include "rendermodel/SCRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace bvxgl {

namespace {

constexpr unsigned int kNone = static_cast<unsigned int>(-1);
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

int typeOf(std::uint32_t pixel) { return static_cast<std::int32_t>(pixel) >> 28; }

std::uint32_t asVertexName(std::uint32_t pixel)
{
    return (pixel & pickname::KEY_MASK) | (static_cast<std::uint32_t>(pickname::VERTEX) << 28);
}

bool has(unsigned short flags, unsigned int bits) { return (flags & bits) == bits; }

// The scan order around the centre c of a 2s x 2s window: c, c+1, c-1, c+2, c-2, ... up to
// c + (s^2 - 1) forward and c - (s^2 - 2) backward (only c when s is 1).
template <class Accept>
bool scan(const std::vector<std::uint32_t>& px, int s, Accept accept, std::uint32_t& answer)
{
    const int n = static_cast<int>(px.size());
    const int c = 2 * s * s + s;
    if (c < 0 || c >= n)
        return false;
    if (accept(px[static_cast<std::size_t>(c)], answer))
        return true;
    if (s <= 1)
        return false;
    const int forward = s * s - 1;
    const int backward = s * s - 2;
    for (int d = 1; d <= forward || d <= backward; ++d) {
        if (d <= forward && c + d < n && accept(px[static_cast<std::size_t>(c + d)], answer))
            return true;
        if (d <= backward && c - d >= 0 && accept(px[static_cast<std::size_t>(c - d)], answer))
            return true;
    }
    return false;
}

} // namespace

UCPickCanvas::UCPickCanvas(std::shared_ptr<IRenderContext> context,
                           std::shared_ptr<bvx::IDocument> document)
    : m_context(std::move(context)), m_document(std::move(document)), m_x(0), m_y(0), m_size(3),
      m_pixels(36, 0u), m_flags(0xFFFF), m_stale(false)
{
}
UCPickCanvas::UCPickCanvas(const UCPickCanvas&) = default;
UCPickCanvas& UCPickCanvas::operator=(const UCPickCanvas&) = default;
UCPickCanvas::~UCPickCanvas() = default;

void UCPickCanvas::Invalidate() { m_stale = true; }

void UCPickCanvas::Set(int x, int y, int size, unsigned short flags)
{
    m_x = x;
    m_y = y;
    if (size < 1)
        size = 1;
    const std::size_t want = static_cast<std::size_t>(4 * size * size);
    if (size != m_size || m_pixels.size() != want) {
        m_size = size;
        m_pixels.assign(want, 0u);
    } else {
        std::fill(m_pixels.begin(), m_pixels.end(), 0u);
    }
    m_flags = flags;
    m_results.clear();
}

const std::vector<PickResult>& UCPickCanvas::Get() const
{
    if (m_pixels.empty())
        return m_results;
    const unsigned short flags = m_flags;
    std::uint32_t answer = 0;
    const auto preferred = [flags](std::uint32_t px, std::uint32_t& out) {
        const int t = typeOf(px);
        if ((t == 1 && has(flags, PICK_OBJECTS)) || (t == 3 && has(flags, PICK_POLYLINES))) {
            out = px;
            return true;
        }
        return false;
    };
    const auto admitted = [flags](std::uint32_t px, std::uint32_t& out) {
        switch (typeOf(px)) {
        case 1: if (!has(flags, PICK_OBJECTS)) return false; out = px; return true;
        case 2: if (!has(flags, PICK_VERTICES)) return false; out = px; return true;
        case 3: if (!has(flags, PICK_VERTICES)) return false; out = asVertexName(px); return true;
        case 4: out = px; return true;
        case 5: if (!has(flags, PICK_TEXTS)) return false; out = px; return true;
        default: return false;
        }
    };
    if (scan(m_pixels, m_size, preferred, answer) || scan(m_pixels, m_size, admitted, answer))
        m_results.emplace_back(0.0f, 0.0f, std::vector<unsigned int>{answer});
    return m_results;
}

void UCPickCanvas::SetPickBox(int width, int height, int size, unsigned short flags)
{
    m_size = size;
    const std::size_t want = width > 0 && height > 0
                                 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                                 : 0u;
    m_pixels.assign(want, 0u);
    m_flags = flags;
    m_results.clear();
}

void UCPickCanvas::GetPickBox(int width, int height, std::vector<PickResult>& results)
{
    if (m_pixels.empty())
        return;
    const long long count = std::min<long long>(static_cast<long long>(width) * height,
                                                static_cast<long long>(m_pixels.size()));
    std::vector<unsigned int> collected;
    for (long long i = 0; i < count; ++i) {
        const std::uint32_t px = m_pixels[static_cast<std::size_t>(i)];
        if (px == kWhite)
            continue;
        const int t = typeOf(px);
        unsigned int required = 0;
        std::uint32_t name = px;
        switch (t) {
        case 1: required = PICK_OBJECTS; break;
        case 2: required = PICK_VERTICES; break;
        case 3: required = PICK_VERTICES; name = asVertexName(px); break;
        case 4: required = PICK_MESHES; break;
        case 5: required = PICK_TEXTS; break;
        default: break;
        }
        const bool accepted = (required != 0 && has(m_flags, required)) || has(m_flags, PICK_POLYLINES);
        if (!accepted)
            continue;
        if (std::find(collected.begin(), collected.end(), name) != collected.end())
            continue;
        const bool left = i > 0 && m_pixels[static_cast<std::size_t>(i - 1)] == px;
        const bool right = i + 1 < count && m_pixels[static_cast<std::size_t>(i + 1)] == px;
        if (!left && !right)
            continue;  // an isolated pixel, typically a stray edge pixel
        collected.push_back(name);
        results.emplace_back(0.0f, 0.0f, std::vector<unsigned int>{name});
    }
    if (m_size == 0)
        Set(0, 0, 3, 0);
}

UCPickCanvas::Window UCPickCanvas::clippedWindow(int width, int height) const
{
    const int s = m_size;
    Window w;
    w.c0 = std::max(0, s - m_x);
    w.c1 = std::min(2 * s, width - m_x + s);
    w.r0 = std::max(0, s - centreRow(height));
    w.r1 = std::min(2 * s, height - centreRow(height) + s);
    return w;
}

void UCSPickCanvas::drawPickImage(std::shared_ptr<SCRenderer> renderer) const
{
    beginPickImage();
    manip::drawPickables(m_document, renderer, m_visitor, m_flags, manip::PickStyle::UniqueColour);
    glPopAttrib();
}

// ---------------------------------------------------------------------------------------------

PBOPickCanvas::PBOPickCanvas(std::shared_ptr<IRenderContext> context,
                             std::shared_ptr<bvx::IDocument> document)
    : UCSPickCanvas(std::move(context), std::move(document)), m_pbo(kNone), m_pboWidth(0),
      m_pboHeight(0)
{
    m_visitor = std::make_shared<PairVisitorRBO>();
}
PBOPickCanvas::PBOPickCanvas(const PBOPickCanvas& other)
    : UCSPickCanvas(other), m_pbo(kNone), m_pboWidth(0), m_pboHeight(0)
{
}
PBOPickCanvas& PBOPickCanvas::operator=(const PBOPickCanvas& other)
{
    UCSPickCanvas::operator=(other);
    return *this;
}
PBOPickCanvas::~PBOPickCanvas() = default;

bool PBOPickCanvas::OnCreate() { return true; }

void PBOPickCanvas::OnDestroy()
{
    if (m_pbo != kNone)
        glDeleteBuffers(1, &m_pbo);
    m_pbo = kNone;
    m_image.release();
}

void PBOPickCanvas::OnSize(unsigned int, unsigned int, unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0)
        return;
    OnDestroy();
    if (!m_image.resize(width, height))
        return;
    glGenBuffers(1, &m_pbo);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pbo);
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr,
                 GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    m_pboWidth = width;
    m_pboHeight = height;
}

void PBOPickCanvas::OnDraw() const
{
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!renderer || !renderer->drawEnabled || !renderer->camera || m_pbo == kNone)
        return;
    if (m_context)
        m_context->activate();
    const int W = static_cast<int>(renderer->camera->width());
    const int H = static_cast<int>(renderer->camera->height());
    // The buffer object holds m_pboWidth x m_pboHeight pixels: never read or map past it.
    if (W <= 0 || H <= 0 || static_cast<unsigned int>(W) > m_pboWidth ||
        static_cast<unsigned int>(H) > m_pboHeight)
        return;
    if (m_stale) {
        const PickFramebuffer::Binding bound(m_image);
        drawPickImage(renderer);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pbo);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        m_stale = false;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pbo);
    const auto* image = static_cast<const std::uint32_t*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    if (image) {
        // Buffer row r, column c: view pixel (x - s + c, centre row - s + r), inside the view only.
        const Window w = clippedWindow(W, H);
        const int s = m_size;
        for (int r = w.r0; r < w.r1 && w.c0 < w.c1; ++r) {
            const int viewRow = centreRow(H) - s + r;
            const int viewCol = m_x - s + w.c0;
            std::memcpy(&m_pixels[static_cast<std::size_t>(r * 2 * s + w.c0)],
                        image + static_cast<std::size_t>(viewRow) * static_cast<std::size_t>(W) + viewCol,
                        static_cast<std::size_t>(w.c1 - w.c0) * 4u);
        }
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    // A failed map leaves the window zeroed: the pick finds nothing rather than garbage.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

// ---------------------------------------------------------------------------------------------

RBOPickCanvas::RBOPickCanvas(std::shared_ptr<IRenderContext> context,
                             std::shared_ptr<bvx::IDocument> document)
    : UCSPickCanvas(std::move(context), std::move(document))
{
    m_visitor = std::make_shared<PairVisitorRBO>();
}
RBOPickCanvas::RBOPickCanvas(const RBOPickCanvas& other) : UCSPickCanvas(other) {}
RBOPickCanvas& RBOPickCanvas::operator=(const RBOPickCanvas& other)
{
    UCSPickCanvas::operator=(other);
    return *this;
}
RBOPickCanvas::~RBOPickCanvas() = default;

bool RBOPickCanvas::OnCreate() { return true; }

void RBOPickCanvas::OnDestroy() { m_image.release(); }

void RBOPickCanvas::OnSize(unsigned int, unsigned int, unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0)
        return;
    m_image.resize(width, height);
}

void RBOPickCanvas::OnDraw() const
{
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!renderer || !renderer->drawEnabled || !renderer->camera || !m_image.valid())
        return;
    if (m_context)
        m_context->activate();
    const int W = static_cast<int>(renderer->camera->width());
    const int H = static_cast<int>(renderer->camera->height());
    if (W <= 0 || H <= 0 || static_cast<unsigned int>(W) > m_image.width() ||
        static_cast<unsigned int>(H) > m_image.height())
        return;
    // The window's own framebuffer is rebound afterwards; the context stays current and is
    // not ended (ending a window context's frame would swap an undrawn back buffer in).
    const PickFramebuffer::Binding bound(m_image);
    if (m_stale) {
        drawPickImage(renderer);
        m_stale = false;
    }
    // Only the part of the window inside the view is read; the rest stays zero (no hit).
    const Window w = clippedWindow(W, H);
    if (w.c0 < w.c1 && w.r0 < w.r1) {
        const int s = m_size;
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 2 * s);
        glReadPixels(m_x - s + w.c0, centreRow(H) - s + w.r0, w.c1 - w.c0, w.r1 - w.r0, GL_RGBA,
                     GL_UNSIGNED_BYTE, &m_pixels[static_cast<std::size_t>(w.r0 * 2 * s + w.c0)]);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
}

} // namespace bvxgl
