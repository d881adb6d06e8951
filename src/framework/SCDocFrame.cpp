#include "framework/SCDocFrame.h"

#include "data/SchemaIds.h"

namespace bvx {

SCDocFrame::SCDocFrame() : bvxsg::Schema(bvxsg::SID_DOC_FRAME) {}
SCDocFrame::~SCDocFrame() = default;

short SCDocFrame::type() const
{
    return typeId();
}

void SCDocFrame::cleanup() {}

} // namespace bvx
