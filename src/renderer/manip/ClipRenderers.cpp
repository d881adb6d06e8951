#include "renderer/manip/ClipRenderers.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/CapStencil.h"
#include "renderer/manip/RowDraw.h"

#include "data/IPairFunctor.h"
#include "data/IPairVisitor.h"
#include "data/Materials.h"
#include "data/SCSceneRT.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/Orders.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

namespace bvxgl {

namespace {

typedef bvxmath::Tuple<float, 4> Colour;

void enablePlane(const SCClipping& clipping)
{
    const auto& p = clipping.planes.front();
    const GLdouble equation[4] = {p[0], p[1], p[2], p[3]};
    glClipPlane(GL_CLIP_PLANE0, equation);
    glEnable(GL_CLIP_PLANE0);
}

Colour setting(const std::shared_ptr<SCRenderer>& r, Colour Settings::*member, const Colour& fallback)
{
    return r && r->settings ? (*r->settings).*member : fallback;
}

bvxsg::PLMaterial lineMaterial(const Colour& colour, float width)
{
    bvxsg::PLMaterial m;
    m.color = colour;
    m.size = width;
    m.polygonOffset = true;
    return m;
}

// The line segments of one profile primitive of the first plane.
void drawProfilePrimitive(const SCClipping& clipping, const bvxsg::PrimitiveInfo& primitive)
{
    const auto& segments = clipping.profileSegments.front();
    const long long first = primitive.first;
    const long long count = primitive.count;
    if (first < 0 || count <= 0 || first + count > static_cast<long long>(segments.size()))
        return;  // never read outside the segment list
    glDrawElements(GL_LINES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, segments.data() + first);
}

// Client-side profile arrays: no buffer object may be bound while they are used.
void profileArrays(const SCClipping& clipping)
{
    if (glBindBuffer) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, clipping.profilePoints.front().data());
}

bool hasProfile(const SCClipping& clipping)
{
    return !clipping.profilePoints.empty() && !clipping.profileSegments.empty() &&
           !clipping.profilePoints.front().empty();
}

} // namespace

// --- PreClipRenderer ------------------------------------------------------------------------

PreClipRenderer::PreClipRenderer(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}
PreClipRenderer::PreClipRenderer(const PreClipRenderer&) = default;
PreClipRenderer& PreClipRenderer::operator=(const PreClipRenderer&) = default;
PreClipRenderer::~PreClipRenderer() = default;

short PreClipRenderer::order() { return order::kClipping; }
void PreClipRenderer::choose(const FilterResult&) const {}

void PreClipRenderer::setPlane(std::shared_ptr<IRenderer> plane, std::shared_ptr<bvxsg::IPairFunctor> filter)
{
    m_plane = std::move(plane);
    m_filter = std::move(filter);
}

void PreClipRenderer::drawMeshes() const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt)
        return;
    const auto strip = bvx::schema<SCStripRenderer>(m_document);
    const auto lists = bvx::schema<SCListRenderer>(m_document);
    const manip::RowRenderers renderers = manip::rowRenderers(strip, lists, manip::RowKindGL::Mesh);
    const auto& rows = rt->mesh;
    for (int k = 0; k < rows.rows.size(); ++k) {
        if (m_filter && !m_filter->apply(k))
            continue;
        const unsigned char flags = k < rows.rowFlags.size() ? rows.rowFlags.getValue(k) : 0;
        manip::drawRow(renderers, rows.rows.getValue(k), flags);
    }
}

void PreClipRenderer::render() const
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const bool lists = bvx::schema<SCStripRenderer>(m_document) ||
                       bvx::schema<SCListRenderer>(m_document);
    if (!clipping || clipping->planes.empty() || !lists)
        return;
    enablePlane(*clipping);
    if (!clipping->cap)
        return;
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    const Colour capColour = setting(renderer, &Settings::capColor, Colour(0.1f, 0.5f, 0.5f, 1.0f));
    MaterialRenderer material(capColour, false);
    manip::markCapStencil([this] { drawMeshes(); });
    glDisable(GL_CLIP_PLANE0);
    if (m_plane && !clipping->planeMatrices.empty()) {
        glPushMatrix();
        glMultMatrixf(clipping->planeMatrices.front().data());
        MaterialRenderer again(capColour, false);
        m_plane->render();
        glPopMatrix();
    }
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_CLIP_PLANE0);
}

void PreClipRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (clipping && !clipping->planes.empty())
        enablePlane(*clipping);
}

// --- PostClipRenderer -----------------------------------------------------------------------

PostClipRenderer::PostClipRenderer(std::shared_ptr<bvx::IDocument> document)
    : m_document(std::move(document)), m_planeName(0)
{
}
PostClipRenderer::PostClipRenderer(const PostClipRenderer&) = default;
PostClipRenderer& PostClipRenderer::operator=(const PostClipRenderer&) = default;
PostClipRenderer::~PostClipRenderer() = default;

short PostClipRenderer::order() { return order::kClipping; }
void PostClipRenderer::setPlane(std::shared_ptr<IRenderer> plane) { m_plane = std::move(plane); }
void PostClipRenderer::setPlaneBorder(std::shared_ptr<IRenderer> border) { m_border = std::move(border); }
void PostClipRenderer::setProfile(std::shared_ptr<IRenderer> profile) { m_profile = std::move(profile); }

void PostClipRenderer::render() const
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (clipping && clipping->profile && !clipping->profilePrimitives.empty() && hasProfile(*clipping)) {
        glDisable(GL_CLIP_PLANE0);
        profileArrays(*clipping);
        const float width = renderer && renderer->settings ? renderer->settings->profileLineWidth : 2.0f;
        const int count = clipping->profilePrimitives.size();
        const int selected = clipping->selectedProfile;
        if (selected != -1 && selected >= 0 && selected < count) {
            PLMaterialRenderer m(lineMaterial(setting(renderer, &Settings::highlightColor, Colour(1, 0.5f, 0, 1)), width));
            drawProfilePrimitive(*clipping, clipping->profilePrimitives.getValue(selected));
        }
        PLMaterialRenderer m(lineMaterial(setting(renderer, &Settings::profileColor, Colour(0, 0, 0.5f, 1)), width));
        for (int i = 0; i < count; ++i)
            if (i != selected)
                drawProfilePrimitive(*clipping, clipping->profilePrimitives.getValue(i));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    renderPlane(clipping, renderer, true);
}

void PostClipRenderer::renderPlane(const std::shared_ptr<SCClipping>& clipping,
                                   const std::shared_ptr<SCRenderer>& renderer, bool blend) const
{
    glDisable(GL_CLIP_PLANE0);
    if (!m_plane || !m_border || !clipping || clipping->planes.empty() || clipping->planeMatrices.empty())
        return;
    PLMaterialRenderer border(lineMaterial(setting(renderer, &Settings::borderColor, Colour(0, 0, 0, 1)), 1.0f));
    glPushMatrix();
    glMultMatrixf(clipping->planeMatrices.front().data());
    m_border->render();
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const bool picked = renderer && renderer->clipPlanePicked;
        const Colour c = picked ? setting(renderer, &Settings::clipPlanePickedColor, Colour(1, 0.5f, 0, 0.3f))
                                : setting(renderer, &Settings::clipPlaneColor, Colour(0.8f, 1, 0.8f, 0.3f));
        MaterialRenderer material(c, false);
        m_plane->render();
        glDisable(GL_BLEND);
    } else {
        m_plane->render();
    }
    glPopMatrix();
}

void PostClipRenderer::pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor)
{
    if (!names)
        return;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    m_planeName = static_cast<int>(names->get());
    if (visitor)
        visitor->pre(m_planeName);
    renderPlane(clipping, renderer, false);
    if (visitor)
        visitor->post(m_planeName);
    if (!clipping || !hasProfile(*clipping))
        return;
    m_profileNames.clear();
    profileArrays(*clipping);
    glLineWidth(20.0f);
    glPointSize(20.0f);
    for (int i = 0; i < clipping->profilePrimitives.size(); ++i) {
        const int name = static_cast<int>(names->get());
        if (i == 0)
            clipping->firstProfileName = name;
        if (visitor)
            visitor->pre(name);
        drawProfilePrimitive(*clipping, clipping->profilePrimitives.getValue(i));
        if (visitor)
            visitor->post(name);
        m_profileNames.push_back(name);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void PostClipRenderer::choose(const FilterResult& result) const
{
    const auto& objects = result.objects;
    const auto contains = [&objects](int name) {
        return std::find(objects.begin(), objects.end(), name) != objects.end();
    };
    if (const auto renderer = bvx::schema<SCRenderer>(m_document))
        renderer->clipPlanePicked = contains(m_planeName);
    if (m_profileNames.empty())
        return;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping)
        return;
    clipping->selectedProfile = -1;
    for (std::size_t i = 0; i < m_profileNames.size(); ++i) {
        if (contains(m_profileNames[i])) {
            clipping->selectedProfile = static_cast<int>(i);
            break;
        }
    }
}

} // namespace bvxgl
