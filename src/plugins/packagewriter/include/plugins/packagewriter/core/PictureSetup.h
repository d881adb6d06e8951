// What the package's pictures share: the two frame hooks that draw every picture frame with
// multisampling off, the isolation of one node for an item picture, the overlay switch that
// keeps clipping and measurement out of the pictures, and the image renderer dressed for them.
#pragma once

#include "data/Container.h"
#include "data/Transform.h"
#include "renderer/ViewThreadDrawing.h"
#include "rendermodel/IOverlayRenderers.h"

#include <functional>
#include <memory>
#include <string>

namespace bvx {
class IDocument;
} // namespace bvx

namespace bvxgl {
class ImageRenderer;
class SCRenderInfra;
class SCRenderer;
} // namespace bvxgl

namespace bvxglutils {
class ImageWriter;
class ViewActivator;
} // namespace bvxglutils

namespace bvxsg {
class SCInfo;
class SCSceneRT;
class SCSceneTopo;
class SCView;
} // namespace bvxsg

namespace bvxpkg {

// Switches multisampling off before the scene of a frame.
class MultisampleDisabler : public bvxgl::IPreRenderer
{
public:
    void render() const override;
    void pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override {}
    void choose(const bvxgl::FilterResult&) const override {}
};

// Switches multisampling on again after the scene of a frame.
class MultisampleEnabler : public bvxgl::IPostRenderer
{
public:
    void render() const override;
    void pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override {}
    void choose(const bvxgl::FilterResult&) const override {}
};

// Shows only the node, the nodes on its path from the root and its subtree, and no PMI. False
// (nothing changed) without a runtime or a topology, without transforms, or for a node outside
// the tree.
bool isolateNode(const std::shared_ptr<bvxsg::SCSceneTopo>& topo, const std::shared_ptr<bvxsg::SCInfo>& info,
                 const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                 const bvxsg::Container<int, bvxsg::Transform>& transforms, int node);

// Turns the camera of the renderer table to the isometric orientation of the view table (its
// standard one when there is none) at once; false without a camera.
bool setIsometric(bvxgl::SCRenderer& renderer, const bvxsg::SCView* view);

// Clipping and the measurement display off for the pictures; restore() puts back exactly what
// was on.
class ImageOverlaySwitch
{
public:
    void switchOff(bvx::IDocument& renderer);
    void restore(bvx::IDocument& renderer);

private:
    bool m_clippingWasOn = false;
    bool m_measurementWasOn = false;
};

// Gives the image renderer copies of the tables the pictures change (view, clipping,
// measurement, markup) and row filters that read its own runtime copy, so that the open view
// stays as the user left it; then adds the two multisample hooks. transparent: the background
// is cleared to the colour key.
void dressImageRenderer(bvxgl::ImageRenderer& image, bool transparent);

// A model-view activator over the image renderer's own tables: over the scene table when it
// has transforms and boxes, else over the resource table; null with neither.
std::unique_ptr<bvxglutils::ViewActivator> makeViewActivator(const bvx::IDocument& image);

// The view's render context lent while a picture is made, and the view's thread to draw on (the
// renderer library's, shared with the picture writer).
using bvxgl::LendViewContext;
inline bool drawOnUiThread(const bvx::IDocument& document, const std::function<void()>& work)
{
    return bvxgl::drawOnViewThread(document, work);
}

// Draws one frame of the image renderer and writes it to path; false (and a line on the error
// stream) when there was no frame or it could not be written.
bool frameTo(bvxgl::ImageRenderer& image, bvxglutils::ImageWriter& writer, const std::wstring& path);

} // namespace bvxpkg
