#include "rendertools/MatrixDraw.h"

#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderer.h"

#include <GL/gl.h>

namespace bvxglutils {

void drawUnderMatrix(const bvxmath::Tuple<float, 16>* matrix, const bvxgl::IRenderer* renderer,
                     const std::shared_ptr<bvxgl::IRenderCallback>& callback, int index)
{
    if (matrix) {
        glPushMatrix();
        glMultMatrixf(matrix->data());
    }
    if (callback)
        callback->pre(index);
    if (renderer)
        renderer->render();
    if (callback)
        callback->post(index);
    if (matrix)
        glPopMatrix();
}

} // namespace bvxglutils
