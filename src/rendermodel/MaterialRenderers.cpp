#include "rendermodel/MaterialRenderers.h"

#include "data/Materials.h"

#include <GL/glew.h>

namespace bvxgl {

namespace {

void applyMaterial(const float* ambient, const float* diffuse, const float* specular, const float* emission)
{
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
}

const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// An emitting material with black reflective terms: lit, it shows its emission with the
// diffuse alpha (1); the same is made the current colour, which is what shows with the
// lighting off (a pass of lines or points may draw so, sparing the lighting of its vertices).
void applyEmission(const float* colour)
{
    applyMaterial(kBlack, kBlack, kBlack, colour);
    glColor4f(colour[0], colour[1], colour[2], 1.0f);
}

} // namespace

MMaterialRenderer::MMaterialRenderer(const bvxsg::MMaterial& material)
{
    applyMaterial(material.ambient.data(), material.diffuse.data(), material.specular.data(),
                  material.emission.data());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
    if (material.frontOffset) {
        glPolygonOffset(-1.0f, 1.0f);
    } else {
        glPolygonOffset(1.0f, 1.0f);
        glEnable(GL_POLYGON_OFFSET_FILL);
    }
}

MaterialRenderer::MaterialRenderer(const bvxmath::Tuple<float, 4>& colour, bool)
{
    applyMaterial(colour.data(), colour.data(), colour.data(), kBlack);
}

PLMaterialRenderer::PLMaterialRenderer(const bvxmath::Tuple<float, 4>& colour, bool)
{
    applyEmission(colour.data());
}

PLMaterialRenderer::PLMaterialRenderer(const bvxsg::PLMaterial& material)
{
    applyEmission(material.color.data());
    if (material.polygonOffset) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glPointSize(material.size);
    glLineWidth(material.size);
}

} // namespace bvxgl
