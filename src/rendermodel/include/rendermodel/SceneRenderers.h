#pragma once
// Renderers that set up or decorate each frame around the scene: background, lights, camera
// and the corner axes, with the light set and background colour records.
#include "math/Tuple.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>

namespace bvxgl {

class Camera;

// The light set: ambient, diffuse, specular, second ambient, first and second light position.
class RENDERMODEL_API Lights
{
public:
    bvxmath::Tuple<float, 4> ambient;
    bvxmath::Tuple<float, 4> diffuse;
    bvxmath::Tuple<float, 4> specular;
    bvxmath::Tuple<float, 4> ambient2;
    bvxmath::Tuple<float, 4> position1;
    bvxmath::Tuple<float, 4> position2;
};

// Two background colours.
class RENDERMODEL_API Background
{
public:
    bvxmath::Tuple<float, 4> top;
    bvxmath::Tuple<float, 4> bottom;
};

// Draws the background geometry (spanning -1..1) unlit, without depth test, with colour
// material on ambient. Leaves lighting and depth test on, colour material off, both matrix
// stacks as they were and GL_MODELVIEW the matrix mode.
class RENDERMODEL_API BackgroundRenderer : public IRenderer
{
public:
    explicit BackgroundRenderer(const std::shared_ptr<IRenderer>& geometry);
    void render() const override;

private:
    std::shared_ptr<IRenderer> m_geometry;
};

// Enables lighting and lights 0-2 from the light set, two-sided. Positions are taken in the
// eye space current at the call.
class RENDERMODEL_API LightsRenderer : public IRenderer
{
public:
    explicit LightsRenderer(const std::shared_ptr<Lights>& lights);
    void render() const override;

private:
    std::shared_ptr<Lights> m_lights;
};

// Sets the viewport to the camera's size and multiplies its projection and model-view onto
// the loaded matrices.
class RENDERMODEL_API CameraRenderer : public IRenderer
{
public:
    explicit CameraRenderer(const std::shared_ptr<Camera>& camera);
    void render() const override;

private:
    std::shared_ptr<Camera> m_camera;
};

// The orientation indicator in the lower left 100 x 100 pixels: the model-view rotation's
// axes as red, green and blue lines with "X", "Y", "Z" labels from bitmap glyph lists of the
// characters 0-90. Needs a current GL context to be made and destroyed; copies share the
// glyph lists.
class RENDERMODEL_API AxesRenderer : public IRenderer
{
public:
    AxesRenderer();
    ~AxesRenderer() override;
    AxesRenderer(const AxesRenderer&);
    AxesRenderer& operator=(const AxesRenderer&);
    void render() const override;
    unsigned int glyphBase() const { return *m_base; }

private:
    std::shared_ptr<unsigned int> m_base;   // deletes the 91 lists with the last copy
};

} // namespace bvxgl
