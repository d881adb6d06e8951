// The viewing state of one document view. Camera only stores values; every change goes
// through CameraHelper, which recomputes the projection and model-view matrices.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

class RENDERMODEL_API Camera
{
public:
    typedef bvxmath::Tuple<float, 3> Vector;
    typedef bvxmath::Tuple<float, 16> Matrix;

    // Viewport 100 x 100, unit sphere at the origin, orthographic, identity matrices.
    Camera();
    Camera(const Camera&);
    Camera& operator=(const Camera&);
    ~Camera();

    const unsigned int& width() const { return m_width; }
    const unsigned int& height() const { return m_height; }
    const float& orbit() const { return m_orbit; }
    const float& zoomFactor() const { return m_zoomFactor; }
    const float& fov() const { return m_fov; }
    const bool& isOrtho() const { return m_isOrtho; }
    const Matrix& projection() const { return m_projection; }
    const Matrix& modelView() const { return m_modelView; }
    const Matrix& modelRotation() const { return m_modelRotation; }
    const Vector& modelTranslation() const { return m_modelTranslation; }

    // Derived values, read by diagnostics and tests.
    const float& radius() const { return m_radius; }
    const Vector& center() const { return m_center; }
    const Vector& target() const { return m_target; }
    const float& maxNFRadius() const { return m_maxNFRadius; }
    const float& halfWidth() const { return m_halfWidth; }
    const float& halfHeight() const { return m_halfHeight; }
    const float& nearExtent() const { return m_nearExtent; }
    const float& farExtent() const { return m_farExtent; }
    const float& perspectiveFactor() const { return m_perspectiveFactor; }
    const Matrix& view() const { return m_view; }

private:
    friend class CameraHelper;

    unsigned int m_width;
    unsigned int m_height;
    float m_radius;              // bounding sphere of the scene
    Vector m_center;
    float m_orbit;               // eye to target; half the visible size at zoom 1
    Vector m_sphereCenter;       // centre of the view sphere
    Vector m_target;
    float m_maxNFRadius;         // radius the depth range encloses
    float m_zoomFactor;          // < 1 magnifies
    float m_halfWidth;
    float m_halfHeight;
    float m_nearExtent;          // 1.5 x maxNFRadius
    float m_farExtent;           // -2.5 x maxNFRadius
    float m_fov;                 // radians, perspective only
    float m_perspectiveFactor;   // tan(fov / 2) / maxNFRadius, 0 when orthographic
    Matrix m_projection;
    Matrix m_modelView;
    Matrix m_baseTransform;      // stays identity
    Vector m_centerOffset;       // -center
    Vector m_sphereOffset;       // center - sphereCenter
    Vector m_targetOffset;       // sphereCenter - target
    Matrix m_modelRotation;      // rotation about the target, no translation
    Vector m_modelTranslation;   // pan in eye coordinates
    Matrix m_view;               // eye placement: translation (0, 0, -orbit)
    bool m_isOrtho;
    bool m_spin;                 // free orbiting, kept for the camera manipulator
};

} // namespace bvxgl
