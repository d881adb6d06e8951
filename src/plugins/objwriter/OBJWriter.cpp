/*
 * Exports a document by handing the whole work to one OBJExportContext and turning its result into
 * the exporter's status. Both live within save, so the context's clean-up has run by the time the
 * caller gets the status. Messages and the header's texts go through objString, which gives each
 * id an English text beside the module's name.
 */
#include "OBJWriter.h"

#include "OBJExportContext.h"
#include "plugins/meshformats/PluginSupport.h"
#include "plugins/meshformats/SceneAccess.h"

namespace bvxobj {

std::wstring objString(unsigned int id)
{
    static const wchar_t kModule[] = L"objwriter.so";
    switch (id) {
    case 101: return bvxmesh::pluginString(kModule, id, L"obj,Wavefront Obj");
    case 102: return bvxmesh::pluginString(kModule, id, L".obj");
    // Texts 104 to 106 begin with a line break that ends the text before them, so the order 103 to
    // 106 gives whole lines.
    case 103: return bvxmesh::pluginString(kModule, id, L"#Wavefront Obj file");
    case 104: return bvxmesh::pluginString(kModule, id, L"\n#Converted from Brimvex");
    case 105: return bvxmesh::pluginString(kModule, id, L"\n#Halvering Limited");
    case 106: return bvxmesh::pluginString(kModule, id, L"\n#\n");
    case 107: return bvxmesh::pluginString(kModule, id, L"The OBJ file could not be written.");
    case 108:
        return bvxmesh::pluginString(kModule, id, L"triangles with a corner that is not a finite number were left out.");
    }
    return std::wstring();
}

OBJWriter::OBJWriter() : bvxmesh::MeshExporter(L"{4970FD29-4DA4-4B09-BFAC-A60C343CFD15}") {}

OBJWriter::~OBJWriter() = default;

std::wstring OBJWriter::formatsText() const
{
    return objString(101);
}

std::wstring OBJWriter::extensionText() const
{
    return objString(102);
}

bvxexp::IDelayExporter::Status OBJWriter::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                               std::shared_ptr<bvx::Preferences>, bvx::IStatusManager* status)
{
    if (!path || !*path || !document)
        return FAILURE;
    // Both files are written beside their targets and put in place only when complete, so a
    // cancelled or failed export leaves what was there before.
    OBJExportContext context(document, path);
    const int result = context.writeScene(status);
    if (result == 1)
        return CANCELLED;
    if (result != 0) {
        bvxmesh::reportWriteFailure(status, objString(107), context.error());
        return FAILURE;
    }
    // Triangles left out are reported but do not make the export a failure.
    bvxmesh::reportLeftOut(status, context.leftOut(), objString(108));
    return SUCCESS;
}

} // namespace bvxobj
