#include "rendertools/PairFunctors.h"
#include "rendertools/MatrixDraw.h"

#include "data/SCSceneRT.h"
#include "data/Texture.h"
#include "rendermodel/IPickVisitor.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"

#include <GL/gl.h>

#include <stdexcept>

namespace bvxglutils {
void setPickType(const std::shared_ptr<bvxgl::IPickVisitor>& visitor, RowKind kind)
{
    if (!visitor)
        return;
    const int type = kind == RowKind::Mesh ? 4 : kind == RowKind::Polyline ? 3 : 2;
    visitor->setEntityType(static_cast<bvxsg::EntityType>(type));
}

RowDrawer::RowDrawer(RowKind kind, const std::shared_ptr<bvxsg::SCSceneRT>& rt,
                     const std::shared_ptr<bvxgl::SCStripRenderer>& strip, std::shared_ptr<bvxgl::IPickVisitor> visitor)
    : m_kind(kind), m_rt(&rt), m_strip(&strip), m_visitor(std::move(visitor))
{
}

void RowDrawer::draw(const int& key) const
{
    const bvxsg::SCSceneRT* rt = m_rt->get();
    const bvxgl::SCStripRenderer* strip = m_strip->get();
    if (!rt || !strip)
        return;
    const bvxsg::PairFunctorHelper* chain;
    const bvxsg::Container<int, bvxsg::RuntimeRow>* rows;
    const bvxgl::RendererList* list;
    switch (m_kind) {
    case RowKind::Mesh:
        chain = &rt->visibility.filter1; rows = &rt->mesh.rows; list = &strip->meshRenderers;
        break;
    case RowKind::Polyline:
        chain = &rt->visibility.filter2; rows = &rt->polyline.rows; list = &strip->polylineRenderers;
        break;
    default:
        chain = &rt->visibility.filter3; rows = &rt->vertex.rows; list = &strip->pointRenderers;
        break;
    }
    if (!chain->apply(key))
        return;
    if (!m_visitor && list->empty())
        return;
    if (key < 0 || key >= rows->size())
        return;
    const bvxsg::RuntimeRow& row = rows->getValue(key);
    if (row.second < 0 || static_cast<std::size_t>(row.second) >= list->size())
        throw std::out_of_range("invalid vector<T> subscript");
    const std::shared_ptr<bvxgl::IRenderer>& renderer = (*list)[static_cast<std::size_t>(row.second)];
    if (m_visitor)
        m_visitor->pre(key);
    drawUnderMatrix(&row.first.matrix(), renderer.get());
    if (m_visitor)
        m_visitor->post(key);
}

TextPairRenderer::TextPairRenderer(const std::shared_ptr<bvxsg::SCPmi>& pmi, const std::shared_ptr<bvxsg::SCSceneRT>& rt,
                                   const std::shared_ptr<bvxgl::SCRenderer>& renderer)
    : m_pmi(&pmi), m_rt(&rt), m_renderer(&renderer)
{
}

template <typename T>
void ApperanceRenderer<T>::operator()(const int& appearance) const
{
    const bvxsg::AppearanceRT& a = *m_appearance;
    if (appearance < 0)
        return;
    if (appearance < a.materials.size()) {
        const int m = a.materials.getValue(appearance);
        if (m >= 0 && m < m_materials.size())
            bvxgl::MMaterialRenderer apply(m_materials.getValue(m));
    }
    if (appearance < a.textures.size() && m_renderer) {
        const int t = a.textures.getValue(appearance);
        const auto& list = m_renderer->textureRenderers;
        if (t >= 0 && static_cast<std::size_t>(t) < list.size() && list[static_cast<std::size_t>(t)])
            list[static_cast<std::size_t>(t)]->render();
    }
}

template class ApperanceRenderer<MeshPairPicker>;
template class ApperanceRenderer<PolylinePairPicker>;
template class ApperanceRenderer<VertexPairPicker>;
template class ApperanceRenderer<MeshPairRenderer>;
template class ApperanceRenderer<PolylinePairRenderer>;
template class ApperanceRenderer<VertexPairRenderer>;

} // namespace bvxglutils
