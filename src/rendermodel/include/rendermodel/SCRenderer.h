// The renderer schema (type 2): the hub of a view. It holds the camera, the scene renderers,
// the ordered pre-renderer, post-renderer and manipulator sets, the canvases, the shared render
// settings, the render mode and the view flags. All fields are public.
#pragma once

#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "rendermodel/OrderCompare.h"
#include "rendermodel/OrderedSet.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>
#include <vector>

namespace bvxsg { class IActionFunctor; }

namespace bvxgl {

class Camera;
class ClipPlane;
class Font;
class ICanvas;
class IManipulator;
class IPickCanvas;
class IPostRenderer;
class IPreRenderer;
class IRenderContext;
class IRenderer;
class IViewState;
class Settings;

// Highest order first; equal orders in insertion order.
typedef OrderedSet<IPreRenderer, gtorder, false> PreRendererSet;
// Lowest order first; equal orders in insertion order.
typedef OrderedSet<IPostRenderer, ltorder, false> PostRendererSet;
// Lowest order first; one manipulator per order (a later one of a held order is not kept).
typedef OrderedSet<IManipulator, ltorder, true> ManipulatorSet;

class RENDERMODEL_API SCRenderer : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_RENDERER;

    SCRenderer();
    SCRenderer(const SCRenderer&);
    SCRenderer& operator=(const SCRenderer&);
    ~SCRenderer() override;

    short type() const override;
    // Empties the document-dependent state: aux renderers, manipulators, texture renderers,
    // fonts, canvases (each OnDestroy'ed in order), the pick canvas (OnDestroy'ed), the
    // optimiser; clears viewMoving. Camera, scene renderers, renderer sets, settings, clip
    // plane, render context, render mode, view state and drawEnabled stay.
    void cleanup() override;

    std::shared_ptr<Camera> camera;
    std::shared_ptr<IRenderer> cameraRenderer;      // loads the camera's matrices
    std::shared_ptr<IRenderer> backgroundRenderer;  // first in every frame
    std::shared_ptr<IRenderer> axesRenderer;        // last in every frame
    std::shared_ptr<IRenderer> lightsRenderer;      // lights in eye space
    PreRendererSet preRenderers;
    PostRendererSet postRenderers;
    std::vector<std::shared_ptr<IRenderer>> auxRenderers;  // held, not drawn by the frame
    std::shared_ptr<Settings> settings;             // shared with the application
    std::shared_ptr<ClipPlane> clipPlane;
    bool clipPlanePicked;                           // the last pick hit the clip plane
    std::shared_ptr<void> extension;                // free for a view's own use
    ManipulatorSet manipulators;
    std::shared_ptr<IRenderContext> renderContext;  // the view window's context
    std::vector<std::shared_ptr<ICanvas>> canvases; // the view draws the first
    std::shared_ptr<IPickCanvas> pickCanvas;
    std::shared_ptr<bvxsg::IActionFunctor> optimizer;  // scene optimiser of the canvas factory
    std::vector<std::shared_ptr<IRenderer>> textureRenderers;  // one per scene texture
    int renderMode;                                 // a RENDERMODE, -1 until chosen
    std::shared_ptr<IViewState> viewState;          // the running view animation
    std::vector<std::shared_ptr<Font>> fonts;       // built from the scene's fonts
    bool drawEnabled;                               // canvases draw while set
    bool viewMoving;                                // the camera is being dragged or animated
};

} // namespace bvxgl
