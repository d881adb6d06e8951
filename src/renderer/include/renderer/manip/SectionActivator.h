// The bridge from stored sections to the view's clip plane: the activator re-targets every
// clip manipulator of a view when a model view is applied; the profiler cuts the visible
// meshes with every clip plane and stores the section profile.
#pragma once

#include "renderer/renderer_export.h"

#include "data/IActionFunctor.h"
#include "renderer/manip/ClipProfileBuilder.h"

#include <memory>
#include <vector>

namespace bvx { class IDocument; }
namespace bvxsg { class SCPmi; }

namespace bvxgl {

class SCRenderer;

class RENDERER_API SectionActivator : public bvxsg::IActionFunctor
{
public:
    SectionActivator(std::shared_ptr<SCRenderer> renderer, std::shared_ptr<bvxsg::SCPmi> pmi);
    SectionActivator(const SectionActivator&);
    SectionActivator& operator=(const SectionActivator&);
    ~SectionActivator() override;

    // index: a section key, or -1 for "no section" (every clip manipulator is reset, as for a
    // key outside the section column). False only without the two tables.
    bool execute(const int& index) override;

private:
    std::shared_ptr<SCRenderer> m_renderer;
    std::shared_ptr<bvxsg::SCPmi> m_pmi;
};

// Each plane's cut as it comes, one loop of line segments per plane that the cut reaches.
class RENDERER_API BasicClipProfiler : public ClipProfileBuilder
{
public:
    BasicClipProfiler(std::shared_ptr<bvx::IDocument> document, const float& tolerance);
    BasicClipProfiler(const BasicClipProfiler&);
    BasicClipProfiler& operator=(const BasicClipProfiler&);
    ~BasicClipProfiler() override;

protected:
    void store(SCClipping& clipping, int plane, std::vector<float>& points, std::vector<int>& indices) override;
};

} // namespace bvxgl
