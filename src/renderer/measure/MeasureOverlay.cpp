#include "renderer/measure/MeasureOverlay.h"

#include "renderer/measure/Measure.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCSceneRT.h"
#include "data/Text.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/RenderDataTools.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace bvxgl {
namespace overlay {

namespace {

void renderOnce(const std::shared_ptr<IRenderer>& renderer)
{
    if (renderer)
        renderer->render();
}

// The row under its matrix through the first list that has renderers.
void drawRow(const bvxsg::Container<int, bvxsg::RuntimeRow>& rows, int key, const RendererList* strip,
             const RendererList* list, const std::shared_ptr<IRenderCallback>& callback)
{
    if (key < 0 || key >= rows.size())
        return;
    const bvxsg::RuntimeRow& row = rows.getValue(key);
    const RendererList* chosen = nullptr;
    std::shared_ptr<IRenderCallback> withCallback;
    if (strip && !strip->empty()) {
        chosen = strip;
    } else if (list && !list->empty()) {
        chosen = list;
        withCallback = callback;
    }
    if (!chosen || row.second < 0 || row.second >= static_cast<int>(chosen->size()))
        return;
    bvxglutils::RenderDataTools::render(row, chosen->begin(), withCallback);
}

} // namespace

Matrix billboard(const SCRenderer& renderer)
{
    Matrix m = bvxmath::MatrixUtils::createIdentity();
    if (renderer.camera)
        CameraHelper::getBillboardRotation(renderer.camera, m);
    return m;
}

void drawPolyline(IRendererFactory& factory, const std::shared_ptr<bvxsg::Polyline>& polyline)
{
    if (polyline && !polyline->points.empty())
        renderOnce(factory.createPolylineRenderer(polyline));
}

void drawDots(const std::vector<bvxmath::Tuple<float, 3>>& points)
{
    if (points.empty())
        return;
    if (glBindBuffer)
        glBindBuffer(GL_ARRAY_BUFFER, 0);  // a client array: no buffer object may be bound
    glEnable(GL_POINT_SMOOTH);
    glPointSize(8.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(points.front()), points.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_POINT_SMOOTH);
}

bvxsg::Text labelForView(const bvxsg::Text& label, float sizedAt, float viewZoom)
{
    if (!(sizedAt > 0.0f) || !(viewZoom > 0.0f) || !std::isfinite(sizedAt) || !std::isfinite(viewZoom) ||
        sizedAt == viewZoom)
        return label;
    bvxsg::Text copy = label;
    const float k = viewZoom / sizedAt;
    copy.width *= k;
    copy.height *= k;
    return copy;
}

// --- LeafCache ---------------------------------------------------------------------------------

namespace {

// The text placed at its own position under the rotation `facing` when faceViewer.
bvxsg::Text placedLabel(const bvxsg::Text& text, const Matrix& facing, bool faceViewer)
{
    bvxsg::Text copy = text;
    if (faceViewer) {
        Matrix placement = facing;
        for (int i = 12; i < 15; ++i)
            placement[i] = text.placement[i];
        copy.placement = placement;
    }
    return copy;
}

// FNV-1a over the pieces of a part, eight bytes a step (every part of every result is
// signed on every frame and pick pass), the last few bytes one by one.
class Signature
{
public:
    Signature& bytes(const void* data, std::size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
            std::uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            mix(word);
        }
        for (; i < size; ++i)
            mix(p[i]);
        return *this;
    }
    template <class T> Signature& vector(const std::vector<T>& v)
    {
        const std::size_t n = v.size();
        bytes(&n, sizeof n);
        return v.empty() ? *this : bytes(v.data(), v.size() * sizeof(T));
    }
    template <class T> Signature& value(const T& v) { return bytes(&v, sizeof v); }
    std::uint64_t get() const { return m_value; }

private:
    void mix(std::uint64_t piece)
    {
        m_value ^= piece;
        m_value *= 1099511628211ull;
    }

    std::uint64_t m_value = 14695981039346656037ull;
};

std::uint64_t signature(const std::shared_ptr<bvxsg::Polyline>& p)
{
    Signature s;
    s.value(p.get());
    if (p)
        s.vector(p->points).vector(p->starts);
    return s.get();
}

std::uint64_t signature(const std::shared_ptr<bvxsg::Mesh>& m)
{
    Signature s;
    s.value(m.get());
    if (m)
        s.vector(m->vertices).vector(m->colorVertices).vector(m->textureVertices);
    return s.get();
}

std::uint64_t signature(const bvxsg::Text& t, const void* font, const void* dc)
{
    Signature s;
    s.value(font).value(dc).value(t.placement).value(t.origin).value(t.width).value(t.height).value(t.flags);
    s.bytes(t.get(), static_cast<std::size_t>(t.length()) * sizeof(wchar_t));
    return s.get();
}

// A part's signature and whether it was built.
struct Stamp
{
    bool built = false;
    std::uint64_t value = 0;
    // True when the part must be rebuilt; records the new signature.
    bool stale(std::uint64_t now)
    {
        const bool result = !built || value != now;
        built = true;
        value = now;
        return result;
    }
};

} // namespace

struct LeafCache::Entry
{
    std::weak_ptr<MeasureRT> owner;
    Stamp lines, fills, label;
    Leaves leaves;
    std::vector<Stamp> textStamps;
    std::vector<std::shared_ptr<IRenderer>> texts;
};

LeafCache::LeafCache() = default;
LeafCache::~LeafCache() = default;

const LeafCache::Leaves& LeafCache::get(IRendererFactory& factory, const SCRenderer& renderer,
                                        const std::shared_ptr<Font>& font, const std::shared_ptr<MeasureRT>& result,
                                        const Matrix& facing, bool faceViewer, unsigned parts)
{
    std::unique_ptr<Entry>& slot = m_entries[result.get()];
    if (!slot || slot->owner.lock() != result) {
        slot.reset(new Entry);
        slot->owner = result;
    }
    Entry& e = *slot;
    if ((parts & LINES) && e.lines.stale(signature(result->m_polyline)))
        e.leaves.lines = result->m_polyline && !result->m_polyline->points.empty()
                             ? factory.createPolylineRenderer(result->m_polyline)
                             : nullptr;
    if ((parts & FILLS) && e.fills.stale(signature(result->m_mesh))) {
        const auto& m = result->m_mesh;
        e.leaves.fills = m && (!m->vertices.empty() || !m->colorVertices.empty() || !m->textureVertices.empty())
                             ? factory.createMeshRenderer(m)
                             : nullptr;
    }
    if (parts & LABEL) {
        if (result->m_texts.empty()) {
            e.label = Stamp();
            e.leaves.label.reset();
        } else {
            const float viewZoom = renderer.camera ? labelZoomFor(renderer.camera->zoomFactor()) : 0.0f;
            const bvxsg::Text text = labelForView(placedLabel(result->m_texts.front(), facing, faceViewer),
                                                  result->labelZoom, viewZoom);
            const DCHandle dc = renderer.renderContext ? renderer.renderContext->currentDC() : DCHandle();
            if (e.label.stale(signature(text, font.get(), dc)))
                e.leaves.label = factory.createTextRenderer(dc, font, text);
        }
    }
    return e.leaves;
}

void LeafCache::draw(IRendererFactory& factory, const SCRenderer& renderer, const std::shared_ptr<Font>& font,
                     const std::shared_ptr<MeasureRT>& result, const Matrix& facing, bool faceViewer, unsigned parts)
{
    if (!result)
        return;
    const Leaves& leaves = get(factory, renderer, font, result, facing, faceViewer, parts);
    if (parts & LINES)
        renderOnce(leaves.lines);
    if (parts & FILLS)
        renderOnce(leaves.fills);
    if (parts & LABEL)
        renderOnce(leaves.label);
}

void LeafCache::drawTexts(IRendererFactory& factory, const SCRenderer& renderer, const std::shared_ptr<Font>& font,
                          const std::shared_ptr<MeasureRT>& result, const std::vector<bvxsg::Text>& texts)
{
    if (!result)
        return;
    std::unique_ptr<Entry>& slot = m_entries[result.get()];
    if (!slot || slot->owner.lock() != result) {
        slot.reset(new Entry);
        slot->owner = result;
    }
    Entry& e = *slot;
    e.textStamps.resize(texts.size());
    e.texts.resize(texts.size());
    const DCHandle dc = renderer.renderContext ? renderer.renderContext->currentDC() : DCHandle();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (e.textStamps[i].stale(signature(texts[i], font.get(), dc)))
            e.texts[i] = factory.createTextRenderer(dc, font, texts[i]);
        renderOnce(e.texts[i]);
    }
}

void LeafCache::prune()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->second || it->second->owner.expired())
            it = m_entries.erase(it);
        else
            ++it;
    }
}

void SceneRows::drawFace(int key) const
{
    if (rt)
        drawRow(rt->mesh.rows, key, strip ? &strip->meshRenderers : nullptr, list ? &list->triangleRenderers : nullptr,
                list ? list->triangleCallback : std::shared_ptr<IRenderCallback>());
}

void SceneRows::drawEdge(int key) const
{
    if (rt)
        drawRow(rt->polyline.rows, key, strip ? &strip->polylineRenderers : nullptr,
                list ? &list->lineRenderers : nullptr, list ? list->lineCallback : std::shared_ptr<IRenderCallback>());
}

// A segment of the section profile, unclipped by its own plane. key: the segment's pick name.
void drawProfileSegment(const std::shared_ptr<SCClipping>& clipping, int key)
{
    const long long index = static_cast<long long>(key) - clipping->firstProfileName;
    if (clipping->firstProfileName >= 0 && index >= 0 && index < clipping->profilePrimitives.size() &&
        index < clipping->profiledPlanes.size()) {
        const int segment = static_cast<int>(index);
        const int plane = clipping->profiledPlanes.getValue(segment);
        const bvxsg::PrimitiveInfo& primitive = clipping->profilePrimitives.getValue(segment);
        if (plane >= 0 && plane < static_cast<int>(clipping->profilePoints.size()) &&
            plane < static_cast<int>(clipping->profileSegments.size())) {
            const auto& points = clipping->profilePoints[static_cast<std::size_t>(plane)];
            const auto& indices = clipping->profileSegments[static_cast<std::size_t>(plane)];
            const long long first = primitive.first;
            const long long count = primitive.count;
            // Never read outside the index list, nor index outside the points.
            bool inside = first >= 0 && count > 0 && first + count <= static_cast<long long>(indices.size());
            for (long long i = first; inside && i < first + count; ++i)
                inside = indices[static_cast<std::size_t>(i)] >= 0 &&
                         3u * static_cast<std::size_t>(indices[static_cast<std::size_t>(i)]) + 2u < points.size();
            if (inside) {
                bvxglutils::ClipplaneUtils::toggleClipPlaneState(clipping, plane);
                if (glBindBuffer) {
                    glBindBuffer(GL_ARRAY_BUFFER, 0);
                    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
                }
                glEnableClientState(GL_VERTEX_ARRAY);
                glVertexPointer(3, GL_FLOAT, 0, points.data());
                glDrawElements(GL_LINES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                               indices.data() + static_cast<std::size_t>(first));
            }
        }
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    bvxglutils::ClipplaneUtils::enableClipPlanes(clipping);
}


} // namespace overlay
} // namespace bvxgl
