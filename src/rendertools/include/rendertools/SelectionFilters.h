// Pick filters for selecting several things at once and for the sectioning tools.
#pragma once

#include "rendertools/rendertools_export.h"

#include "rendermodel/IFilter.h"

#include <memory>

namespace bvxsg {
class SCSceneRT;
}

namespace bvxglutils {

// Every name of every hit, in the order given. Keys beyond the rows of their own kind are
// dropped; overlay names are kept whole.
class RENDERTOOLS_API MultiSelectFilter : public bvxgl::IFilter
{
public:
    MultiSelectFilter(const bvxgl::PICKFLAGS& flags, std::shared_ptr<bvxsg::SCSceneRT> rt);
    MultiSelectFilter(const MultiSelectFilter&);
    MultiSelectFilter& operator=(const MultiSelectFilter&);
    ~MultiSelectFilter() override;

    const bvxgl::PICKFLAGS& flags() const override;
    void apply(const std::vector<bvxgl::PickResult>& hits) override;

private:
    bvxgl::PICKFLAGS m_flags;
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
};

// Mesh pairs of the hits, nearest first, that draw a face (and again when they draw PMI).
class RENDERTOOLS_API SectionHighlightFilter : public bvxgl::IFilter
{
public:
    explicit SectionHighlightFilter(const bvxgl::PICKFLAGS& flags);
    SectionHighlightFilter(const SectionHighlightFilter&);
    SectionHighlightFilter& operator=(const SectionHighlightFilter&);
    ~SectionHighlightFilter() override;

    const bvxgl::PICKFLAGS& flags() const override;
    void apply(const std::vector<bvxgl::PickResult>& hits) override;

    void set(const bvxgl::PICKFLAGS& flags);
    void set(std::shared_ptr<bvxsg::SCSceneRT> rt);

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
    bvxgl::PICKFLAGS m_flags;
};

} // namespace bvxglutils
