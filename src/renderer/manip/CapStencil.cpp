#include "renderer/manip/CapStencil.h"

#include <GL/glew.h>

namespace bvxgl {
namespace manip {

void markCapStencil(const std::function<void()>& drawSolids)
{
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glStencilFunc(GL_ALWAYS, 0, 0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    if (drawSolids)
        drawSolids();
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    if (drawSolids)
        drawSolids();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
}

} // namespace manip
} // namespace bvxgl
