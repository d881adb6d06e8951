#include "MultiClipRenderers.h"

#include "FaceSelector.h"
#include "SectionPlane.h"

#include "data/IPairFunctor.h"
#include "data/IPairVisitor.h"
#include "data/Materials.h"
#include "data/SCSceneRT.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/CapStencil.h"
#include "renderer/manip/RowDraw.h"
#include "renderer/manip/SelectManipulator.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendertools/ClipplaneUtils.h"

#include <GL/glew.h>

#include <algorithm>

namespace bvxsection {

namespace {

typedef bvxmath::Tuple<float, 4> Colour;
using bvxgl::SCClipping;

size_t planeCount(const SCClipping& c) { return std::min<size_t>(c.planes.size(), kMaxPlanes); }

bool drawsPlanes(const std::shared_ptr<SCClipping>& c) { return c && c->clippingOn && !c->planes.empty(); }

void enablePlanes(const SCClipping& c)
{
    for (size_t k = 0; k < planeCount(c); ++k) {
        const auto& p = c.planes[k];
        const GLdouble equation[4] = {p[0], p[1], p[2], p[3]};
        glClipPlane(GLenum(GL_CLIP_PLANE0 + k), equation);
        glEnable(GLenum(GL_CLIP_PLANE0 + k));
    }
}

void setPlanes(const SCClipping& c, bool on, int except = -1)
{
    for (size_t k = 0; k < planeCount(c); ++k) {
        if (on && int(k) != except)
            glEnable(GLenum(GL_CLIP_PLANE0 + k));
        else
            glDisable(GLenum(GL_CLIP_PLANE0 + k));
    }
}

Colour setting(const std::shared_ptr<bvxgl::SCRenderer>& r, Colour bvxgl::Settings::*member, const Colour& fallback)
{
    return r && r->settings ? (*r->settings).*member : fallback;
}

float outlineWidth(const std::shared_ptr<bvxgl::SCRenderer>& r)
{
    return r && r->settings ? r->settings->profileLineWidth : 2.0f;
}

bvxsg::PLMaterial lineMaterial(const Colour& colour, float width, bool offset)
{
    bvxsg::PLMaterial m;
    m.color = colour;
    m.size = width;
    m.polygonOffset = offset;
    return m;
}

// The plane's renderer of list under the plane's transform.
void drawPlaneItem(const SCClipping& c, const std::vector<std::shared_ptr<bvxgl::IRenderer>>& list, size_t k)
{
    if (k >= list.size() || !list[k] || k >= c.planeMatrices.size())
        return;
    glPushMatrix();
    glMultMatrixf(c.planeMatrices[k].data());
    list[k]->render();
    glPopMatrix();
}

// The loops of the profile: each checked against its plane's arrays before it is drawn (the
// profile comes from another module).
struct Loops
{
    const SCClipping& c;

    int count() const { return c.profilePrimitives.size(); }
    int planeOf(int loop) const
    {
        return loop >= 0 && loop < c.profiledPlanes.size() ? c.profiledPlanes.getValue(loop) : -1;
    }
    bool planeHasPoints(int plane) const
    {
        return plane >= 0 && plane < static_cast<int>(c.profilePoints.size()) && !c.profilePoints[size_t(plane)].empty() &&
               plane < static_cast<int>(c.profileSegments.size());
    }
    // Draws loop as lines from its plane's arrays (the vertex pointer must be that plane's).
    bool draw(int loop, int plane) const
    {
        if (loop < 0 || loop >= count() || !planeHasPoints(plane))
            return false;
        const auto& info = c.profilePrimitives.getValue(loop);
        const auto& indices = c.profileSegments[size_t(plane)];
        const long long first = info.first;
        const long long n = info.count;
        if (first < 0 || n <= 0 || first + n > static_cast<long long>(indices.size()))
            return false;
        const auto points = static_cast<long long>(c.profilePoints[size_t(plane)].size() / 3);
        for (long long i = first; i < first + n; ++i)
            if (indices[size_t(i)] < 0 || indices[size_t(i)] >= points)
                return false;  // never read past the plane's points
        glDrawElements(GL_LINES, GLsizei(n), GL_UNSIGNED_INT, indices.data() + first);
        return true;
    }
    std::vector<int> loopsOf(int plane) const
    {
        if (plane < 0 || plane >= c.planeHierarchy.size())
            return {};
        return c.planeHierarchy.getValue(plane);
    }
    void pointAt(int plane) const { glVertexPointer(3, GL_FLOAT, 0, c.profilePoints[size_t(plane)].data()); }
};

void clientArrays()
{
    // Client-side arrays: no buffer object may be bound while they are used.
    if (glBindBuffer) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
}

} // namespace

// --- MultiPreClipRenderer --------------------------------------------------------------------

void MultiPreClipRenderer::drawMeshes() const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt || !m_filter)
        return;
    const auto strip = bvx::schema<bvxgl::SCStripRenderer>(m_document);
    const auto lists = bvx::schema<bvxgl::SCListRenderer>(m_document);
    const bvxgl::manip::RowRenderers renderers =
        bvxgl::manip::rowRenderers(strip, lists, bvxgl::manip::RowKindGL::Mesh);
    if (!renderers.list)
        return;
    auto& pmiBits = rt->visibility.pmiVisible;
    const auto& rows = rt->mesh;
    for (int k = 0; k < rows.rows.size(); ++k) {
        // PMI meshes (annotations, reference planes) take no part in capping.
        const int pmi = k < rows.rowKeys2.size() ? rows.rowKeys2.getValue(k) : -1;
        const bool hasBit = pmi >= 0 && pmi < static_cast<int>(pmiBits.size());
        const bool bit = hasBit && pmiBits[size_t(pmi)];
        if (hasBit)
            pmiBits[size_t(pmi)] = false;
        if (m_filter->apply(k)) {
            const unsigned char flags = k < rows.rowFlags.size() ? rows.rowFlags.getValue(k) : 0;
            bvxgl::manip::drawRow(renderers, rows.rows.getValue(k), flags);
        }
        if (hasBit)
            pmiBits[size_t(pmi)] = bit;
    }
}

void MultiPreClipRenderer::render() const
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const bool lists = bvx::schema<bvxgl::SCStripRenderer>(m_document) ||
                       bvx::schema<bvxgl::SCListRenderer>(m_document);
    if (!drawsPlanes(clipping) || !lists)
        return;
    const SCClipping& c = *clipping;
    enablePlanes(c);
    if (!c.cap)
        return;
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    const Colour capColour = setting(renderer, &bvxgl::Settings::capColor, Colour(0.1f, 0.5f, 0.5f, 1.0f));
    // The state the caps change, given back afterwards.
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    GLint cullMode = GL_BACK;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    {
        bvxgl::MaterialRenderer material(capColour, true);
        setPlanes(c, false);
        glEnable(GL_STENCIL_TEST);
        for (size_t j = 0; j < planeCount(c); ++j) {
            glEnable(GLenum(GL_CLIP_PLANE0 + j));  // only this plane cuts
            // The stencil count writes no colour: only the cap quad below is seen.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            bvxgl::manip::markCapStencil([this] { drawMeshes(); });
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // The cap of one plane is cut by the other planes, never by its own.
            setPlanes(c, true, int(j));
            drawPlaneItem(c, c.planeRenderers, j);
            setPlanes(c, false);
        }
        glDisable(GL_STENCIL_TEST);
    }
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glCullFace(GLenum(cullMode));
    if (cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    if (depth)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    setPlanes(c, true);
}

void MultiPreClipRenderer::pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (drawsPlanes(clipping))
        enablePlanes(*clipping);
}

// --- MultiPostClipRenderer -------------------------------------------------------------------

void MultiPostClipRenderer::render() const
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (!drawsPlanes(clipping) || !renderer)
        return;
    const SCClipping& c = *clipping;
    const Loops loops{c};
    const float width = outlineWidth(renderer);
    if (c.profile && loops.count() > 0) {
        clientArrays();
        const int highlighted = c.selectedProfile;
        if (highlighted >= 0 && highlighted < loops.count()) {
            const int plane = loops.planeOf(highlighted);
            if (loops.planeHasPoints(plane)) {
                // Cut by the other planes, never by its own (it lies on it).
                bvxglutils::ClipplaneUtils::toggleClipPlaneState(clipping, plane);
                loops.pointAt(plane);
                bvxgl::PLMaterialRenderer m(
                    lineMaterial(setting(renderer, &bvxgl::Settings::highlightColor, Colour(1, 0.5f, 0, 1)), width, false));
                loops.draw(highlighted, plane);
            }
        }
        bvxgl::PLMaterialRenderer m(
            lineMaterial(setting(renderer, &bvxgl::Settings::profileColor, Colour(0, 0, 0.5f, 1)), width, false));
        for (size_t i = 0; i < planeCount(c); ++i) {
            bvxglutils::ClipplaneUtils::toggleClipPlaneState(clipping, int(i));
            if (!loops.planeHasPoints(int(i)))
                continue;
            loops.pointAt(int(i));
            for (int loop : loops.loopsOf(int(i)))
                if (loop != highlighted && loops.planeOf(loop) == int(i))
                    loops.draw(loop, int(i));
        }
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    setPlanes(c, false);
    {
        bvxgl::PLMaterialRenderer border(
            lineMaterial(setting(renderer, &bvxgl::Settings::borderColor, Colour(0, 0, 0, 1)), 1.0f, true));
        for (size_t k = 0; k < planeCount(c); ++k)
            drawPlaneItem(c, c.outlineRenderers, k);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int active = c.activePlane >= 0 && size_t(c.activePlane) < planeCount(c) ? c.activePlane : -1;
    if (active != -1) {
        bvxgl::MaterialRenderer m(setting(renderer, &bvxgl::Settings::clipPlanePickedColor, Colour(1, 0.5f, 0, 0.3f)), false);
        drawPlaneItem(c, c.planeRenderers, size_t(active));
    }
    {
        bvxgl::MaterialRenderer m(setting(renderer, &bvxgl::Settings::clipPlaneColor, Colour(0.8f, 1, 0.8f, 0.3f)), false);
        for (size_t k = 0; k < planeCount(c); ++k)
            if (int(k) != active)
                drawPlaneItem(c, c.planeRenderers, k);
    }
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
}

void MultiPostClipRenderer::pick(std::shared_ptr<bvxgl::NamesInitializer> names,
                                 std::shared_ptr<bvxsg::IPairVisitor> visitor)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!names || !drawsPlanes(clipping))
        return;
    SCClipping& c = *clipping;
    setPlanes(c, false);
    m_planeNames.clear();
    // While a face or a reference plane is being picked the planes' quads are seen through:
    // in the pick image they would cover the faces behind them.
    const auto select = findSelectManipulator(m_document);
    const bool seeThrough =
        select && std::dynamic_pointer_cast<FaceSelector>(select->getCurrSelector()) != nullptr;
    for (size_t k = 0; k < planeCount(c); ++k) {
        const unsigned int name = names->get();
        if (seeThrough) {
            m_planeNames.push_back(name);
            continue;
        }
        if (visitor)
            visitor->pre(int(name));
        drawPlaneItem(c, c.planeRenderers, k);
        if (visitor)
            visitor->post(int(name));
        m_planeNames.push_back(name);
    }
    m_loopNames.clear();
    const Loops loops{c};
    glDisable(GL_DEPTH_TEST);
    clientArrays();
    glLineWidth(10.0f);
    glPointSize(10.0f);
    for (size_t i = 0; i < planeCount(c); ++i) {
        if (!loops.planeHasPoints(int(i)))
            continue;
        bvxglutils::ClipplaneUtils::toggleClipPlaneState(clipping, int(i));
        loops.pointAt(int(i));
        const std::vector<int> own = loops.loopsOf(int(i));
        for (size_t j = 0; j < own.size(); ++j) {
            const unsigned int name = names->get();
            if (i == 0 && j == 0)
                c.firstProfileName = int(name);
            if (visitor)
                visitor->pre(int(name));
            if (loops.planeOf(own[j]) == int(i))
                loops.draw(own[j], int(i));
            if (visitor)
                visitor->post(int(name));
            m_loopNames.push_back(name);
        }
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_DEPTH_TEST);
    setPlanes(c, false);
}

void MultiPostClipRenderer::choose(const bvxgl::FilterResult& result) const
{
    if (m_planeNames.empty() && m_loopNames.empty())
        return;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping)
        return;
    const auto& objects = result.objects;
    const auto firstFound = [&objects](const std::vector<unsigned int>& names) {
        for (size_t i = 0; i < names.size(); ++i)
            if (std::find(objects.begin(), objects.end(), int(names[i])) != objects.end())
                return int(i);
        return -1;
    };
    clipping->activePlane = firstFound(m_planeNames);
    clipping->selectedProfile = firstFound(m_loopNames);
}

} // namespace bvxsection
