#include "renderer/measure/MeasureRenderer.h"

#include "framework/SchemaOf.h"
#include "renderer/measure/MeasureOverlay.h"
#include "renderer/measure/MeasureText.h"

#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCTempGraphics.h"
#include "rendermodel/GlyphFace.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/Orders.h"
#include "rendertools/MarkupUtils.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <sstream>

namespace bvxgl {

namespace {

// Characters with a glyph list: 0 to 254.
const int kGlyphs = 255;
// Longest line the point notes draw.
const std::size_t kMaxLine = 254;
// Face and cell height of the label font: the standard interface sans face at the line height
// of the classic system font.
const wchar_t* const kFace = L"Liberation Sans";
const int kCellHeight = 16;
const int kDefaultAverageWidth = 7;

// Window pixels for the label steps: an orthographic projection of the viewport and an
// identity model-view, restored when the scope ends.
class PixelOverlay
{
public:
    PixelOverlay()
    {
        GLint viewport[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0.0, viewport[2], 0.0, viewport[3]);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    ~PixelOverlay()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    PixelOverlay(const PixelOverlay&) = delete;
    PixelOverlay& operator=(const PixelOverlay&) = delete;
};

// " X : 1.234": the coordinate with three decimals or more in the "C" locale.
std::wstring coordinateLine(const wchar_t* axis, float value)
{
    return L" " + std::wstring(axis) + L" : " + measuretext::value(value, 3);
}

} // namespace

MeasureRenderer::MeasureRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<IRendererFactory> factory)
    : m_rendererFactory(std::move(factory)), m_document(std::move(document)), m_textHeight(kCellHeight),
      m_averageCharWidth(kDefaultAverageWidth)
{
    m_lineMaterial.color = bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 0.6f);
    m_lineMaterial.size = 1.0f;
    m_lineMaterial.polygonOffset = true;
    m_boxMaterial.diffuse = bvxmath::Tuple<float, 4>(1.0f, 1.0f, 1.0f, 0.5f);
    m_boxMaterial.specular = m_boxMaterial.diffuse;

    // Lists of their own: a block taken and given back at once would let the glyphs overwrite
    // lists that other renderers hold.
    m_fontBase = DisplayLists::generate(kGlyphs);
    if (const auto face = GlyphFace::open(kFace, kCellHeight, false, false)) {
        const TextMetrics metrics = face->textMetrics();
        if (metrics.height > 0)
            m_textHeight = metrics.height;
        if (metrics.averageCharWidth > 0)
            m_averageCharWidth = metrics.averageCharWidth;
        if (!m_fontBase.empty())
            face->compileBitmaps(0, kGlyphs, static_cast<unsigned int>(m_fontBase.first()));
    }
}

MeasureRenderer::MeasureRenderer(const MeasureRenderer&) = default;
MeasureRenderer& MeasureRenderer::operator=(const MeasureRenderer&) = default;
MeasureRenderer::~MeasureRenderer() = default;

short MeasureRenderer::order() { return order::kMeasureLabels; }
void MeasureRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void MeasureRenderer::choose(const FilterResult&) const {}

void MeasureRenderer::set(std::shared_ptr<bvxsg::Measure> record) { m_current = std::move(record); }

void MeasureRenderer::render() const
{
    // Without the temporary-graphics schema only the note being edited is drawn.
    if (const auto graphics = bvx::schema<bvxsg::SCTempGraphics>(m_document)) {
        const Records records = graphics->measures;
        if (!records.empty()) {
            renderMeasureBkGnds(records);
            renderMeasureText(records);
            renderMeasurePoints(records);
        }
    }
    if (m_current)
        renderMeasure(m_current);
}

bvxmath::Tuple<float, 3> MeasureRenderer::screenPoint(const bvxmath::Tuple<float, 3>& point) const
{
    GLint viewport[4] = {0, 0, 1, 1};
    GLdouble modelView[16], projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLdouble x = 0, y = 0, z = 0;
    gluProject(point[0], point[1], point[2], modelView, projection, viewport, &x, &y, &z);
    return bvxmath::Tuple<float, 3>(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void MeasureRenderer::renderMeasureBkGnds(const Records& records) const
{
    if (!m_rendererFactory)
        return;
    for (const auto& record : records) {
        if (!record || !record->label)
            continue;
        const bvxmath::Tuple<float, 3> s = screenPoint(record->label->vector1);
        const auto geometry =
            bvxglutils::MarkupUtils::createMeasureBkGeometry(s, record, m_textHeight, m_averageCharWidth);
        const auto box = geometry.first ? m_rendererFactory->createMeshRenderer(geometry.first) : nullptr;
        const auto frame = geometry.second ? m_rendererFactory->createPolylineRenderer(geometry.second) : nullptr;
        PixelOverlay pixels;
        if (box) {
            MMaterialRenderer material(m_boxMaterial);
            box->render();
        }
        if (frame) {
            PLMaterialRenderer material(m_lineMaterial);
            frame->render();
        }
    }
}

void MeasureRenderer::renderMeasureText(const Records& records) const
{
    for (const auto& record : records)
        renderMeasure(record);
}

void MeasureRenderer::renderMeasure(const std::shared_ptr<bvxsg::Measure>& record) const
{
    if (!record || !record->label)
        return;
    PLMaterialRenderer material(m_lineMaterial);
    if (m_rendererFactory)
        overlay::drawPolyline(*m_rendererFactory, record->lines);
    const bvxmath::Tuple<float, 3> s = screenPoint(record->label->vector1);
    const double h = m_textHeight;

    glDisable(GL_DEPTH_TEST);
    {
        PixelOverlay pixels;
        if (!m_fontBase.empty()) {
            glListBase(static_cast<GLuint>(m_fontBase.first()));
            if (record->measureFlag == 1) {
                drawText(record->label->text2, s[0] + 2.0, s[1] - h + 2.0, s[2]);
            } else {
                // The point's coordinates in the chosen unit; the label's own text is not shown.
                drawText(L" Point  (" + record->valueText + L")", s[0], s[1] + 3.0, s[2]);
                drawText(coordinateLine(L"X", record->point4[0]), s[0], s[1] - h, s[2]);
                drawText(coordinateLine(L"Y", record->point4[1]), s[0], s[1] - 2.0 * h, s[2]);
                drawText(coordinateLine(L"Z", record->point4[2]), s[0], s[1] - 3.0 * h, s[2]);
            }
        }
    }
    glEnable(GL_DEPTH_TEST);
}

void MeasureRenderer::drawText(const std::wstring& text, double x, double y, double z) const
{
    // By code point: characters beyond the glyph lists draw nothing (their list numbers would
    // name other renderers' lists).
    std::vector<GLuint> codes;
    codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size() && i < kMaxLine; ++i) {
        const unsigned long c = static_cast<unsigned long>(text[i]);
        if (c < static_cast<unsigned long>(kGlyphs))
            codes.push_back(static_cast<GLuint>(c));
    }
    glRasterPos3d(x, y, z);
    if (!codes.empty())
        glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_INT, codes.data());
}

void MeasureRenderer::renderMeasurePoints(const Records& records) const
{
    std::vector<bvxmath::Tuple<float, 3>> points;
    for (const auto& record : records) {
        if (!record)
            continue;
        points.push_back(record->point1);
        if (record->measureFlag == 1)
            points.push_back(record->point2);
    }
    if (points.empty())
        return;
    glEnable(GL_POINT_SMOOTH);
    glPointSize(7.0f);
    if (glBindBuffer)
        glBindBuffer(GL_ARRAY_BUFFER, 0);  // a client array: no buffer object may be bound
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 12, points.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_POINT_SMOOTH);
}

} // namespace bvxgl
