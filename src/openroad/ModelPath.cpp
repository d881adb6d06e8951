#include "openroad/ModelPath.h"

#include "platform/TextCodec.h"

namespace bvxopen {

ModelPath::ModelPath(const std::filesystem::path& path) :
    file(path), text(bvxsys::fromUtf8(path.native())) { }

ModelPath::ModelPath(const wchar_t* path)
{
    if (!path)
        return;
    text = path;
    file = bvxsys::toUtf8(text);
}

} // namespace bvxopen
