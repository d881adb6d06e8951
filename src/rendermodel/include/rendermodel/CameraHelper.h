// Operations on a Camera. Each one changes the stored values and recomputes the projection,
// the model-view or both. Angles in radians, screen positions in pixels (y down).
#pragma once

#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>

namespace bvxsg { class BBox; }

namespace bvxgl {

class Camera;

class RENDERMODEL_API CameraHelper
{
public:
    typedef std::shared_ptr<Camera> CameraPtr;
    typedef bvxmath::Tuple<float, 3> Vector;
    typedef bvxmath::Tuple<float, 4> Quat;
    typedef bvxmath::Tuple<float, 16> Matrix;

    // Resets the camera around a bounding sphere. Matrices are set to identity; the
    // projection follows with the next setViewport.
    static void init(const Vector& center, const float& radius, CameraPtr cam);
    // Takes the sphere only when radius is larger than the current one.
    static void reInit(const Vector& center, const float& radius, CameraPtr cam);

    // Places the camera. fit: the eye distance becomes the half size of a narrow view.
    // An eye and target both at the origin change nothing.
    static void lookAt(const Vector& eye, const Vector& target, const Vector& up, bool fit,
                       const Vector& sphereCenter, CameraPtr cam);
    // Keeps the view direction and up; looks at center from distance.
    static void lookAt(const Vector& center, const float& distance, CameraPtr cam);
    // Fits a box (radius 1 for an empty or degenerate box).
    static void lookAt(const bvxsg::BBox& box, CameraPtr cam);
    // As lookAt, but keeps the target offset and the zoom, and takes any eye and target.
    static void lookAtSpinCenter(const Vector& eye, const Vector& target, const Vector& up,
                                 bool fit, const Vector& sphereCenter, CameraPtr cam);
    // Keeps the spin eye, target and up; moves the view sphere's centre to point.
    static void lookAtSpinCenter(const Vector& point, CameraPtr cam, bool unused);

    // 0.3 degree per pixel about the screen axes.
    static void rotate(int dx, int dy, CameraPtr cam);
    static void rotateBy(const Quat& rotation, CameraPtr cam);
    // Model rotation := matrix; pan, zoom and target offset reset.
    static void setRotation(const Matrix& rotation, CameraPtr cam);
    // Pans by pixels.
    static void translate(int dx, int dy, CameraPtr cam);
    static void translateBy(const Vector& pan, const Vector& sphereDelta, const float& orbitDelta,
                            CameraPtr cam);
    // Zooms about a window point, which keeps the model point under it. out: zoom out.
    // A factor of 0 or less changes nothing.
    static void zoom(int x, int y, const float& factor, bool out, CameraPtr cam);
    // Zooms to a window rectangle.
    static void zoomBox(int x1, int y1, int x2, int y2, CameraPtr cam);
    static void zoomBy(const float& delta, CameraPtr cam);
    static void setOrbit(const float& orbit, CameraPtr cam);
    static void SetFOV(const float& fov, CameraPtr cam);
    static void setOrthographic(bool ortho, CameraPtr cam);
    static void setSpin(bool spin, CameraPtr cam);
    static bool getSpin(CameraPtr cam);
    static void setViewport(unsigned int width, unsigned int height, CameraPtr cam);

    // The view sphere: its centre and the orbit.
    static void getSphere(CameraPtr cam, Vector& center, float& radius);
    static void getEyeTargetUp(CameraPtr cam, Vector& eye, Vector& target, Vector& direction,
                               Vector& up, bool fit);
    // As getEyeTargetUp with the eye at orbit from the target (zoom left out).
    static void getSpinEyeTargetUp(CameraPtr cam, Vector& eye, Vector& target,
                                   Vector& direction, Vector& up, bool fit);
    // projection x modelView.
    static Matrix getModelToScreen(CameraPtr cam);
    // The inverse rotation of the model-view, for geometry that faces the screen.
    static void getBillboardRotation(CameraPtr cam, Matrix& rotation);
    // Every field except the spin flag.
    static void copy(CameraPtr from, CameraPtr to);

private:
    static Matrix getModelView(const Vector& eye, const Vector& target, const Vector& up);
    static void adjustProjection(CameraPtr cam);
    static void adjustModelView(CameraPtr cam);
    static void calculateMaxNFRadius(CameraPtr cam);
    static void place(const Vector& eye, const Vector& target, const Vector& up, bool fit,
                      const Vector& sphereCenter, bool resetTarget, Camera& cam);
    static void eyeTargetUp(const Camera& cam, float distance, Vector& eye, Vector& target,
                            Vector& direction, Vector& up, bool fit);
    static Matrix targetTransform(const Camera& cam);
};

} // namespace bvxgl
