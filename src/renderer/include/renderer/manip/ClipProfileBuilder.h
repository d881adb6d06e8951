// The clip-profile builder shared by the basic and the advanced section profiles: it cuts the
// visible meshes with every clip plane and stores each plane's cut in the clipping table, so
// that a fix to the cut or to the table's upkeep serves both. What a cut becomes (one loop of
// raw segments, or chained lines and circles) is left to the profiler that derives from it.
#pragma once

#include "renderer/renderer_export.h"

#include "data/IClipProfiler.h"
#include "math/Tuple.h"

#include <memory>
#include <vector>

namespace bvx { class IDocument; }

namespace bvxgl {

class SCClipping;

class RENDERER_API ClipProfileBuilder : public bvxsg::IClipProfiler
{
public:
    ClipProfileBuilder(std::shared_ptr<bvx::IDocument> document, const float& tolerance);
    ClipProfileBuilder(const ClipProfileBuilder&);
    ClipProfileBuilder& operator=(const ClipProfileBuilder&);
    ~ClipProfileBuilder() override;

    // Rebuilds the clipping table's profile of every plane (the selected profile and the first
    // pick name stay); false, with the old profile kept, without a clipping or runtime table or
    // without mesh rows; else true when a plane's cut produced segments.
    bool create(std::shared_ptr<bvxsg::IPairFunctor> filter) override;

protected:
    // The unordered, welded segments where plane cuts the meshes the filter accepts: of the
    // resource form when it has mesh primitives, else of the scene form.
    virtual void cut(const bvxmath::Tuple<float, 4>& plane, const std::shared_ptr<bvxsg::IPairFunctor>& filter,
                     std::vector<float>& points, std::vector<int>& indices);
    // Stores the cut of plane number plane (points and segments, either possibly empty): the
    // plane's point and segment lists, always, so that the lists stay aligned with the planes,
    // and its loops. The lists may be moved from.
    virtual void store(SCClipping& clipping, int plane, std::vector<float>& points, std::vector<int>& indices) = 0;

    float tolerance() const { return m_tolerance; }

private:
    std::shared_ptr<bvx::IDocument> m_document;
    float m_tolerance;
    std::vector<float> m_points;
    std::vector<int> m_indices;
};

} // namespace bvxgl
