// Functors that draw one runtime row each: for picking (under a pick name), for plain drawing,
// and the templates that apply a row's material and texture.
#pragma once

#include "rendertools/rendertools_export.h"

#include "data/Container.h"
#include "data/Materials.h"

#include <memory>
#include <vector>

namespace bvxsg {
class AppearanceRT;
class MeshRT;
class SCPmi;
class SCSceneRT;
class Texture;
}
namespace bvxgl {
class IPickVisitor;
class SCRenderer;
class SCStripRenderer;
}

namespace bvxglutils {

// The row kinds the functors draw: their predicate chain, rows and renderer list.
enum class RowKind { Mesh, Polyline, Vertex };

// Draws one row of its kind under the row's matrix, when the kind's predicate chain passes it.
// With a visitor the row is drawn between the visitor's pre and post (its pick name). A row
// whose renderer index lies outside the renderer list raises std::out_of_range before any GL
// state changes. The functors keep pointers to the caller's shared pointers.
class RENDERTOOLS_API RowDrawer
{
public:
    RowDrawer(RowKind kind, const std::shared_ptr<bvxsg::SCSceneRT>& rt,
              const std::shared_ptr<bvxgl::SCStripRenderer>& strip, std::shared_ptr<bvxgl::IPickVisitor> visitor);

    void draw(const int& key) const;

private:
    RowKind m_kind;
    const std::shared_ptr<bvxsg::SCSceneRT>* m_rt;
    const std::shared_ptr<bvxgl::SCStripRenderer>* m_strip;
    std::shared_ptr<bvxgl::IPickVisitor> m_visitor;
};

// Sets a pick visitor's entity type to the kind's rows (mesh 4, polyline 3, vertex 2).
RENDERTOOLS_API void setPickType(const std::shared_ptr<bvxgl::IPickVisitor>& visitor, RowKind kind);

// The row functors of the pick and draw passes: a `RowDrawer` of one kind, with a visitor when
// it picks (its constructor then sets the visitor's entity type). Mesh and polyline functors
// are made with the PMI table, vertex functors without it.
template <RowKind Kind, bool Picks>
class PairFunctor
{
public:
    PairFunctor(const std::shared_ptr<bvxsg::SCPmi>& pmi, const std::shared_ptr<bvxsg::SCSceneRT>& rt,
                const std::shared_ptr<bvxgl::SCStripRenderer>& strip,
                const std::shared_ptr<bvxgl::IPickVisitor>& visitor)
        : m_pmi(&pmi), m_drawer(Kind, rt, strip, visitor)
    {
        setPickType(visitor, Kind);
    }
    PairFunctor(const std::shared_ptr<bvxsg::SCSceneRT>& rt, const std::shared_ptr<bvxgl::SCStripRenderer>& strip,
                const std::shared_ptr<bvxgl::IPickVisitor>& visitor)
        : m_pmi(nullptr), m_drawer(Kind, rt, strip, visitor)
    {
        setPickType(visitor, Kind);
    }
    PairFunctor(const std::shared_ptr<bvxsg::SCPmi>& pmi, const std::shared_ptr<bvxsg::SCSceneRT>& rt,
                const std::shared_ptr<bvxgl::SCStripRenderer>& strip)
        : m_pmi(&pmi), m_drawer(Kind, rt, strip, nullptr)
    {
    }
    PairFunctor(const std::shared_ptr<bvxsg::SCSceneRT>& rt, const std::shared_ptr<bvxgl::SCStripRenderer>& strip)
        : m_pmi(nullptr), m_drawer(Kind, rt, strip, nullptr)
    {
    }
    void operator()(const int& key) const { m_drawer.draw(key); }

private:
    const std::shared_ptr<bvxsg::SCPmi>* m_pmi;
    RowDrawer m_drawer;
};

using MeshPairPicker = PairFunctor<RowKind::Mesh, true>;
using PolylinePairPicker = PairFunctor<RowKind::Polyline, true>;
using VertexPairPicker = PairFunctor<RowKind::Vertex, true>;
using MeshPairRenderer = PairFunctor<RowKind::Mesh, false>;
using PolylinePairRenderer = PairFunctor<RowKind::Polyline, false>;
using VertexPairRenderer = PairFunctor<RowKind::Vertex, false>;

// Texts are drawn by the canvases themselves; this functor draws nothing.
class RENDERTOOLS_API TextPairRenderer
{
public:
    TextPairRenderer(const std::shared_ptr<bvxsg::SCPmi>& pmi, const std::shared_ptr<bvxsg::SCSceneRT>& rt,
                     const std::shared_ptr<bvxgl::SCRenderer>& renderer);
    void operator()(const int&) const {}

private:
    const std::shared_ptr<bvxsg::SCPmi>* m_pmi;
    const std::shared_ptr<bvxsg::SCSceneRT>* m_rt;
    const std::shared_ptr<bvxgl::SCRenderer>* m_renderer;
};

// Applies the material and binds the texture of an appearance; indices that name no material
// or no texture renderer are skipped.
template <typename T>
class ApperanceRenderer
{
public:
    ApperanceRenderer(const bvxsg::Container<int, bvxsg::MMaterial>& materials,
                      const bvxsg::Container<int, std::shared_ptr<bvxsg::Texture>>& textures, const bvxsg::MeshRT& mesh,
                      const bvxsg::AppearanceRT& appearance, std::shared_ptr<bvxgl::SCRenderer> renderer, const T& functor)
        : m_materials(materials), m_textures(textures), m_mesh(&mesh), m_appearance(&appearance),
          m_renderer(std::move(renderer)), m_functor(&functor)
    {
    }
    void operator()(const int& appearance) const;

private:
    bvxsg::Container<int, bvxsg::MMaterial> m_materials;
    bvxsg::Container<int, std::shared_ptr<bvxsg::Texture>> m_textures;
    const bvxsg::MeshRT* m_mesh;
    const bvxsg::AppearanceRT* m_appearance;
    std::shared_ptr<bvxgl::SCRenderer> m_renderer;
    const T* m_functor;
};

// Runs a copy of the functor over a list of keys.
template <typename T>
class MaterialRenderer
{
public:
    explicit MaterialRenderer(const T& functor) : m_functor(&functor) {}
    void operator()(const std::vector<int>& keys) const
    {
        T f(*m_functor);
        for (const int& key : keys)
            f(key);
    }

private:
    const T* m_functor;
};

// Kept for the mesh functors; draws nothing.
template <typename T>
class SMaterialRenderer
{
public:
    SMaterialRenderer(const bvxsg::MeshRT& mesh, const T& functor) : m_mesh(&mesh), m_functor(&functor) {}
    void operator()(const int&) const {}

private:
    const bvxsg::MeshRT* m_mesh;
    const T* m_functor;
};

extern template class RENDERTOOLS_API ApperanceRenderer<MeshPairPicker>;
extern template class RENDERTOOLS_API ApperanceRenderer<PolylinePairPicker>;
extern template class RENDERTOOLS_API ApperanceRenderer<VertexPairPicker>;
extern template class RENDERTOOLS_API ApperanceRenderer<MeshPairRenderer>;
extern template class RENDERTOOLS_API ApperanceRenderer<PolylinePairRenderer>;
extern template class RENDERTOOLS_API ApperanceRenderer<VertexPairRenderer>;

} // namespace bvxglutils
