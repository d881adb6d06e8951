#include "renderer/manip/TriadRenderers.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/IPairVisitor.h"
#include "datatools/MaterialUtils.h"
#include "renderer/manip/RowDraw.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/Functors.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/Orders.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendermodel/Triad.h"
#include "rendertools/PickResultSorter.h"

#include <GL/glew.h>

#include <algorithm>
#include <set>
#include <utility>

namespace bvxgl {

namespace {

constexpr int kHandles = 7;
constexpr int kBall = 6;

// The triad when it is shown: tables, triad, a validator that answers true, the SHOWN bit.
std::shared_ptr<Triad> shownTriad(const std::shared_ptr<bvx::IDocument>& doc, std::shared_ptr<SCTriad>* tableOut = nullptr)
{
    const auto renderer = bvx::schema<SCRenderer>(doc);
    const auto table = bvx::schema<SCTriad>(doc);
    if (tableOut)
        *tableOut = table;
    if (!renderer || !table || !table->triad || !table->triad->validator || !table->triad->validator->isValid())
        return nullptr;
    if ((table->triad->displayFlags & Triad::SHOWN) == 0)
        return nullptr;
    return table->triad;
}

void renderIf(const std::shared_ptr<IRenderer>& r)
{
    if (r)
        r->render();
}

// Called around each handle's triangle renderer: before (colour, pick name) and after.
struct HandleHooks
{
    virtual ~HandleHooks() = default;
    virtual void before(int) {}
    virtual void after(int) {}
};

// Rings (skipping the ring about the restricted axis), then arrows (only the restricted
// axis's arrow), then, when asked, the ball; the caller has translated to the position.
void drawHandles(const Triad& t, HandleHooks& hooks, bool ball)
{
    renderIf(t.ringRenderers.vertexRenderer);
    renderIf(t.ringRenderers.indexRenderer);
    for (int k = 0; k < 3; ++k) {
        if (t.restrictedAxis == k)
            continue;
        glPushMatrix();
        glMultMatrixf(t.ringPlacements[k].data());
        hooks.before(3 + k);
        renderIf(t.ringRenderers.triangleRenderer);
        hooks.after(3 + k);
        glPopMatrix();
    }
    renderIf(t.arrowRenderers.vertexRenderer);
    renderIf(t.arrowRenderers.indexRenderer);
    for (int k = 0; k < 3; ++k) {
        if (t.restrictedAxis != -1 && t.restrictedAxis != k)
            continue;
        glPushMatrix();
        glMultMatrixf(t.arrowPlacements[k].data());
        hooks.before(k);
        renderIf(t.arrowRenderers.triangleRenderer);
        hooks.after(k);
        glPopMatrix();
    }
    if (ball) {
        renderIf(t.ballRenderers.vertexRenderer);
        renderIf(t.ballRenderers.indexRenderer);
        hooks.before(kBall);
        renderIf(t.ballRenderers.triangleRenderer);
        hooks.after(kBall);
    }
}

// The closing calls after the handles.
void closeHandles()
{
    glPopMatrix();
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (glBindBuffer) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

} // namespace

// --- TriadPreRenderer -----------------------------------------------------------------------

TriadPreRenderer::TriadPreRenderer(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}
TriadPreRenderer::TriadPreRenderer(const TriadPreRenderer&) = default;
TriadPreRenderer& TriadPreRenderer::operator=(const TriadPreRenderer&) = default;
TriadPreRenderer::~TriadPreRenderer() = default;

short TriadPreRenderer::order() { return order::kTriad; }
void TriadPreRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void TriadPreRenderer::choose(const FilterResult&) const {}

void TriadPreRenderer::render() const
{
    const auto triad = shownTriad(m_document);
    if (!triad)
        return;
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    glClearStencil(1);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    {
        const manip::ClipPlanesOff guard; // the triad is never cut by section planes
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0);
        glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
        MaterialRenderer material(renderer->settings ? renderer->settings->highlightColor
                                                     : bvxmath::Tuple<float, 4>(1.0f, 0.5f, 0.0f, 1.0f),
                                  false);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(triad->position[0], triad->position[1], triad->position[2]);
        HandleHooks none;
        drawHandles(*triad, none, true);
        closeHandles();
    }
    glEnable(GL_DEPTH_TEST);
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// --- TriadPostRenderer ----------------------------------------------------------------------

TriadPostRenderer::TriadPostRenderer(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document))
{
    bvxsgutils::MaterialUtils::setDefault(&m_material);
    m_material.specular = bvxmath::Tuple<float, 4>(1.0f, 1.0f, 1.0f, 1.0f);
    m_material.emission = bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 1.0f);
}
TriadPostRenderer::TriadPostRenderer(const TriadPostRenderer&) = default;
TriadPostRenderer& TriadPostRenderer::operator=(const TriadPostRenderer&) = default;
TriadPostRenderer::~TriadPostRenderer() = default;

short TriadPostRenderer::order() { return order::kTriad; }

void TriadPostRenderer::render() const
{
    if (!m_document)
        return;
    std::shared_ptr<SCTriad> table;
    const auto triad = shownTriad(m_document, &table);
    if (triad) {
        glDisable(GL_STENCIL_TEST);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(triad->position[0], triad->position[1], triad->position[2]);
        {
            const manip::ClipPlanesOff guard; // the triad is never cut by section planes
            MMaterialRenderer material(m_material);
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            glEnable(GL_COLOR_MATERIAL);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Active and marked handles opaque, the others faded (swapped in highlight mode 0).
            struct Colours : HandleHooks
            {
                const Triad* t;
                bool invert;
                void before(int h) override
                {
                    const bool chosen = h == t->activeHandle || h == t->markedHandle;
                    float alpha = chosen ? 1.0f : 0.4f;
                    if (invert)
                        alpha = chosen ? 0.4f : 1.0f;
                    bvxmath::Tuple<float, 4> c = h == kBall ? t->ballColor : t->axisColors[h % 3];
                    c[3] = alpha;
                    glColor4fv(c.data());
                }
            } colours;
            colours.t = triad.get();
            colours.invert = table->highlightMode == 0;
            drawHandles(*triad, colours, true);
            closeHandles();
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glDisable(GL_COLOR_MATERIAL);
        }
        glPopAttrib();
    }
    if (table && table->snapping.marker) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
        const GLfloat red[3] = {1.0f, 0.0f, 0.0f};
        glColor3fv(red);
        table->snapping.marker->render();
        glEnable(GL_DEPTH_TEST);
        glPopAttrib();
    }
}

void TriadPostRenderer::pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor)
{
    m_names.clear();
    const auto triad = shownTriad(m_document);
    if (!triad || !names)
        return;
    for (int h = 0; h < kHandles; ++h)
        m_names[h] = names->get();
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const bool ball = clipping && (clipping->activePlane == -1 || !clipping->clippingOn || clipping->planes.empty());
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(triad->position[0], triad->position[1], triad->position[2]);
    {
        const manip::ClipPlanesOff guard; // the triad is never cut by section planes
        struct Names : HandleHooks
        {
            const std::map<int, unsigned int>* names;
            bvxsg::IPairVisitor* visitor;
            void before(int h) override
            {
                if (visitor)
                    visitor->pre(static_cast<int>(names->at(h)));
            }
            void after(int h) override
            {
                if (visitor)
                    visitor->post(static_cast<int>(names->at(h)));
            }
        } hooks;
        hooks.names = &m_names;
        hooks.visitor = visitor.get();
        drawHandles(*triad, hooks, ball);
        closeHandles();
    }
    glDisable(GL_CULL_FACE);
    glPopAttrib();
}

void TriadPostRenderer::choose(const FilterResult& result) const
{
    if (!m_document || m_names.empty())
        return;
    const auto table = bvx::schema<SCTriad>(m_document);
    if (!table || !table->triad || !table->triad->validator || !table->triad->validator->isValid())
        return;
    for (const auto& entry : m_names) {
        const int name = static_cast<int>(entry.second);
        if (std::find(result.objects.begin(), result.objects.end(), name) != result.objects.end()) {
            table->triad->activeHandle = static_cast<unsigned char>(entry.first);
            return;
        }
    }
}

// --- TriadFilter and TriadSelector ----------------------------------------------------------

TriadFilter::TriadFilter(std::shared_ptr<bvx::IDocument> document)
    : m_document(std::move(document)), m_flags(PICK_OBJECTS)
{
}
TriadFilter::TriadFilter(const TriadFilter&) = default;
TriadFilter& TriadFilter::operator=(const TriadFilter&) = default;
TriadFilter::~TriadFilter() = default;

const PICKFLAGS& TriadFilter::flags() const { return m_flags; }

void TriadFilter::apply(const std::vector<PickResult>& hits)
{
    result().clear();
    std::multiset<PickResult, bvxglutils::PickResultSorter> sorted(hits.begin(), hits.end());
    for (const PickResult& hit : sorted)
        for (const unsigned int name : hit.names())
            if ((static_cast<int>(name) >> 28) == static_cast<int>(pickname::OBJECT))
                result().objects.push_back(static_cast<int>(name));
}

TriadSelector::TriadSelector(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}
TriadSelector::TriadSelector(const TriadSelector&) = default;
TriadSelector& TriadSelector::operator=(const TriadSelector&) = default;
TriadSelector::~TriadSelector() = default;

void TriadSelector::apply(unsigned int, const FilterResult& result)
{
    const auto table = bvx::schema<SCTriad>(m_document);
    if (table && table->triad)
        table->triad->activeHandle = Triad::NO_HANDLE;
    if (result.objects.empty())
        return;
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!renderer)
        return;
    for (const auto& r : renderer->preRenderers)
        if (const auto* pre = dynamic_cast<const TriadPreRenderer*>(r.get()))
            pre->choose(result);
    for (const auto& r : renderer->postRenderers)
        if (const auto* post = dynamic_cast<const TriadPostRenderer*>(r.get()))
            post->choose(result);
}

} // namespace bvxgl
