#include "renderer/internal/DisplayLists.h"
#include "rendermodel/GLRelease.h"

#include <GL/glew.h>

namespace bvxgl {

DisplayLists DisplayLists::generate(int count)
{
    DisplayLists lists;
    const GLuint first = glGenLists(count);
    if (first != 0) {
        lists.m_first = std::shared_ptr<const unsigned int>(new unsigned int(first), [count](const unsigned int* p) {
            releaseLists(*p, count);
            delete p;
        });
    }
    return lists;
}

} // namespace bvxgl
