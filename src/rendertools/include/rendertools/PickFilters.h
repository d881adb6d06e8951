// The pick filters of selection, hover highlight and point queries.
#pragma once

#include "rendertools/rendertools_export.h"

#include "rendermodel/IFilter.h"

#include <memory>

namespace bvxsg {
class SCSceneRT;
}
namespace bvx2d {
class SCScene2D;
}

namespace bvxglutils {

// The names of the nearest hit, sorted into the lists of their types.
class RENDERTOOLS_API DefFilter : public bvxgl::IFilter
{
public:
    explicit DefFilter(const bvxgl::PICKFLAGS& flags);
    DefFilter(const DefFilter&);
    DefFilter& operator=(const DefFilter&);
    ~DefFilter() override;

    const bvxgl::PICKFLAGS& flags() const override;
    void apply(const std::vector<bvxgl::PickResult>& hits) override;

private:
    bvxgl::PICKFLAGS m_flags;
};

// As DefFilter, and a hovered mesh pair brings every mesh pair of its face along.
class RENDERTOOLS_API HighlightFilter : public bvxgl::IFilter
{
public:
    HighlightFilter(std::shared_ptr<bvxsg::SCSceneRT> rt, const bvxgl::PICKFLAGS& flags);
    HighlightFilter(const HighlightFilter&);
    HighlightFilter& operator=(const HighlightFilter&);
    ~HighlightFilter() override;

    const bvxgl::PICKFLAGS& flags() const override;
    void apply(const std::vector<bvxgl::PickResult>& hits) override;

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
    bvxgl::PICKFLAGS m_flags;
};

// Every mesh pair under the pick, nearest first, and the overlay names.
class RENDERTOOLS_API MeshFilter : public bvxgl::IFilter
{
public:
    explicit MeshFilter(const bvxgl::PICKFLAGS& flags);
    MeshFilter(const MeshFilter&);
    MeshFilter& operator=(const MeshFilter&);
    ~MeshFilter() override;

    const bvxgl::PICKFLAGS& flags() const override;
    void apply(const std::vector<bvxgl::PickResult>& hits) override;

    void set(const bvxgl::PICKFLAGS& flags);
    void set(std::shared_ptr<bvxsg::SCSceneRT> rt);

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
    bvxgl::PICKFLAGS m_flags;
};

// Every hit, nearest first, keeping only model geometry: faces, edges or curves, topology
// vertices, drawing-sheet polylines, and the overlay names.
class RENDERTOOLS_API SmartHighlightFilter : public bvxgl::IFilter
{
public:
    explicit SmartHighlightFilter(const bvxgl::PICKFLAGS& flags);
    SmartHighlightFilter(const SmartHighlightFilter&);
    SmartHighlightFilter& operator=(const SmartHighlightFilter&);
    ~SmartHighlightFilter() override;

    const bvxgl::PICKFLAGS& flags() const override;
    void apply(const std::vector<bvxgl::PickResult>& hits) override;

    void set(const bvxgl::PICKFLAGS& flags);
    void set(std::shared_ptr<bvxsg::SCSceneRT> rt);
    void set(std::shared_ptr<bvx2d::SCScene2D> scene2D);

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
    bvxgl::PICKFLAGS m_flags;
    std::shared_ptr<bvx2d::SCScene2D> m_scene2D;
};

} // namespace bvxglutils
