#include "RefPlanes.h"

#include "renderer/manip/RowDraw.h"

#include "data/PMI.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "datatools/DataTools.h"
#include "framework/SchemaOf.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/TransformRenderer.h"

#include <GL/gl.h>

namespace bvxpmi {

namespace {

template <class C>
int valueAt(const C& column, int key)
{
    return key >= 0 && key < column.size() ? column.getValue(key) : -1;
}

bool within(const std::vector<bool>& bits, int key) { return key >= 0 && std::size_t(key) < bits.size(); }

} // namespace

bool RefPlanePairInvisibility::apply(const int& row) const
{
    if (!m_runtime || !m_pmi)
        return true;
    const int pmi = valueAt(m_runtime->mesh.rowKeys2, row);
    if (!within(m_runtime->visibility.pmiVisible, pmi) || pmi >= m_pmi->pmis.size())
        return true;
    const auto& record = m_pmi->pmis.getValue(pmi);
    return !(record && record->type() == bvxsg::PMI::PMI_REFERENCE_PLANE);
}

bool RefPlanePairVisibility::apply(const int& row) const
{
    if (!m_runtime)
        return false;
    const bvxsg::VisibilityRT& v = m_runtime->visibility;
    const int node = valueAt(m_runtime->mesh.rowKeys1, row);
    if (within(v.nodeVisible, node) && !v.nodeVisible[std::size_t(node)])
        return false;
    const int pmi = valueAt(m_runtime->mesh.rowKeys2, row);
    if (within(v.pmiVisible, pmi)) {
        const bool separated = row >= 0 && row < m_runtime->mesh.rowFlags.size() &&
                               (m_runtime->mesh.rowFlags.getValue(row) & bvxsg::ROW_SEPARATED);
        if (m_runtime->mesh.rtFlag && separated)
            return false;
        // Only reference planes: other PMI keep their own colours.
        const auto record = m_pmi && pmi < m_pmi->pmis.size() ? m_pmi->pmis.getValue(pmi) : nullptr;
        return v.pmiVisible[std::size_t(pmi)] && record && record->type() == bvxsg::PMI::PMI_REFERENCE_PLANE;
    }
    return false;
}

RefPlaneRenderer::RefPlaneRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<PMISettings> settings)
    : m_document(std::move(document)), m_settings(std::move(settings)),
      m_visibility(std::make_shared<RefPlanePairVisibility>(bvx::schema<bvxsg::SCPmi>(m_document),
                                                            bvx::schema<bvxsg::SCSceneRT>(m_document)))
{
}

RefPlaneRenderer::~RefPlaneRenderer() = default;

void RefPlaneRenderer::render() const
{
    const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (!pmi || !rt || !renderer || !m_settings)
        return;
    bvxsg::MeshRT& rows = rt->mesh;
    // The pass sets the drawn bits for itself; the view's own (which the printing canvas draws
    // from as they are) come back afterwards.
    const std::vector<unsigned char> drawnBefore(rows.rowFlags.begin(), rows.rowFlags.end());
    struct RestoreFlags {
        bvxsg::Container<int, unsigned char>& flags;
        const std::vector<unsigned char>& before;
        ~RestoreFlags()
        {
            for (int i = 0; i < flags.size() && std::size_t(i) < before.size(); ++i)
                flags.setValue(i, before[std::size_t(i)]);
        }
    } restore{rows.rowFlags, drawnBefore};
    if (!bvxsgutils::DataTools::updateRenderState(rows.rows, m_visibility.get(), rows.rowFlags))
        return;
    const bvxgl::manip::RowRenderers renderers = bvxgl::manip::rowRenderers(
        bvx::schema<bvxgl::SCStripRenderer>(m_document), bvx::schema<bvxgl::SCListRenderer>(m_document),
        bvxgl::manip::RowKindGL::Mesh);
    const int count = rows.rows.size();
    if (renderers.empty() || rows.rowFlags.size() < count || rows.rowKeys1.size() < count)
        return;
    const bvxsg::Container<int, bvxsg::MMaterial>* materials =
        scene ? &scene->meshMaterials : res ? &res->meshMaterials : nullptr;
    const bvxsg::AppearanceRT& appearance = rt->appearance;
    const float alpha = static_cast<float>(1.0 - static_cast<double>(m_settings->refPlaneTransparency));
    // Blended whenever the chosen alpha lets the model through, whatever the planes' own
    // materials say.
    bool blending = false;
    if (alpha < 1.0f) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        blending = true;
    }
    {
        bvxglutils::TransformRenderer transform(renderer, rows.rowFlags.begin(), rows.rows.begin(), rows.rowKeys1.begin(),
                                                nullptr, renderers.callback);
        int previous = -2;
        for (const int key : rows.drawOrder) {
            if (key < 0 || key >= count)
                continue;
            const int a = valueAt(rows.rowKeys5, key);
            if (a != previous) {
                previous = a;
                if (!blending && valueAt(appearance.transparent, a) == 1) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    blending = true;
                }
                const int m = valueAt(appearance.materials, a);
                if (materials && m >= 0 && m < materials->size()) {
                    bvxsg::MMaterial material = materials->getValue(m);
                    const auto& c = m_settings->refPlaneColor;
                    material.diffuse = bvxmath::Tuple<float, 4>(c[0], c[1], c[2], alpha);
                    bvxgl::MMaterialRenderer apply(material);
                }
            }
            const int index = transform(key);
            if (index >= 0 && index < static_cast<int>(renderers.list->size()) &&
                (*renderers.list)[static_cast<std::size_t>(index)])
                (*renderers.list)[static_cast<std::size_t>(index)]->render();
        }
    }
    if (blending)
        glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace bvxpmi
