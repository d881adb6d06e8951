// The move/rotate gizmo on screen: the pre renderer stencils the triad's silhouette out of
// the scene, the post renderer draws it translucent on top, names its handles for picking
// and makes the picked handle active; the filter and selector carry handle picks.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IFilter.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/ISelector.h"

#include "data/Materials.h"

#include <map>
#include <memory>

namespace bvx { class IDocument; }

namespace bvxgl {

class RENDERER_API TriadPreRenderer : public IPreRenderer
{
public:
    explicit TriadPreRenderer(std::shared_ptr<bvx::IDocument> document);
    TriadPreRenderer(const TriadPreRenderer&);
    TriadPreRenderer& operator=(const TriadPreRenderer&);
    ~TriadPreRenderer() override;

    // Leaves the stencil test enabled (0 under the triad, 1 elsewhere).
    void render() const override;
    short order() override;
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;

private:
    std::shared_ptr<bvx::IDocument> m_document;
};

class RENDERER_API TriadPostRenderer : public IPostRenderer
{
public:
    explicit TriadPostRenderer(std::shared_ptr<bvx::IDocument> document);
    TriadPostRenderer(const TriadPostRenderer&);
    TriadPostRenderer& operator=(const TriadPostRenderer&);
    ~TriadPostRenderer() override;

    void render() const override;
    short order() override;
    // Names all seven handles; draws the allowed ones (the ball only while no clip plane is
    // in force).
    void pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor) override;
    // The lowest-numbered handle whose name is in list 5 becomes the active handle.
    void choose(const FilterResult& result) const override;

    const std::map<int, unsigned int>& handleNames() const { return m_names; }

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::map<int, unsigned int> m_names;
    bvxsg::MMaterial m_material;
};

// Keeps the overlay-object names of every hit (pick flags PICK_OBJECTS).
class RENDERER_API TriadFilter : public IFilter
{
public:
    explicit TriadFilter(std::shared_ptr<bvx::IDocument> document);
    TriadFilter(const TriadFilter&);
    TriadFilter& operator=(const TriadFilter&);
    ~TriadFilter() override;

    const PICKFLAGS& flags() const override;
    void apply(const std::vector<PickResult>& hits) override;

private:
    std::shared_ptr<bvx::IDocument> m_document;
    PICKFLAGS m_flags;
};

// Clears the active handle and hands a handle pick to the view's triad renderers.
class RENDERER_API TriadSelector : public ISelector
{
public:
    explicit TriadSelector(std::shared_ptr<bvx::IDocument> document);
    TriadSelector(const TriadSelector&);
    TriadSelector& operator=(const TriadSelector&);
    ~TriadSelector() override;

    void apply(unsigned int modifiers, const FilterResult& result) override;

private:
    std::shared_ptr<bvx::IDocument> m_document;
};

} // namespace bvxgl
