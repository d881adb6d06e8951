#include "plugins/meshformats/MeshExporter.h"

#include "plugins/meshformats/PluginSupport.h"

namespace bvxmesh {

void MeshExporter::getSupportedFormats(wchar_t* buffer, int size) const
{
    copyBounded(buffer, size, formatsText());
}

bool MeshExporter::canExport(const wchar_t* path) const
{
    return hasExtension(path, extensionText());
}

} // namespace bvxmesh
