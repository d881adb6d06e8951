#include "Exporter3ds.h"

#include "SceneWriter.h"
#include "framework/IStatusManager.h"
#include "plugins/meshformats/PluginSupport.h"
#include "plugins/meshformats/ReplacingFile.h"
#include "plugins/meshformats/SceneAccess.h"
#include "plugins/meshformats/TextFormat.h"
#include "plugins/meshformats/TextureCopy.h"

#include "datatools/BDBinaryFile.h"

#include <filesystem>

namespace bvx3ds {

std::wstring tdsString(unsigned int id)
{
    static const wchar_t kModule[] = L"threedswriter.so";
    switch (id) {
    case 101: return bvxmesh::pluginString(kModule, id, L"3ds,Autodesk 3D Studio");
    case 102: return bvxmesh::pluginString(kModule, id, L".3ds");
    case 103: return bvxmesh::pluginString(kModule, id, L"Node");
    case 104: return bvxmesh::pluginString(kModule, id, L"The 3DS file could not be written.");
    case 105:
        return bvxmesh::pluginString(kModule, id, L"triangles with a corner that is not a finite number were left out.");
    }
    return std::wstring();
}

exporter3ds::exporter3ds() : bvxmesh::MeshExporter(L"{0D0C983B-7DE7-4424-92D7-42223429A219}") {}

exporter3ds::~exporter3ds() = default;

std::wstring exporter3ds::formatsText() const
{
    return tdsString(101);
}

std::wstring exporter3ds::extensionText() const
{
    return tdsString(102);
}

bvxexp::IDelayExporter::Status exporter3ds::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                                 std::shared_ptr<bvx::Preferences>, bvx::IStatusManager* status)
{
    const bvxmesh::SceneTables tables(document.get());
    if (!path || !*path || !tables.topo || (tables.scene != nullptr) == (tables.res != nullptr))
        return FAILURE;   // no file is made without exactly one kind of geometry
    // Written beside the target through a temporary file, put in place only when complete.
    bvxmesh::ReplacingFile target(bvxmesh::narrow(path));
    bvxmesh::TextureCopier textures(path);   // its copies go again unless the export succeeds
    std::uint32_t length = 0;
    std::size_t leftOut = 0;
    if (target.isOpen()) {
        bvxsgutils::BDBinaryFile file(bvxmesh::widen(target.tempPath()), false);
        if (file.isValid()) {
            SceneWriter writer(tables, file, textures, tdsString(103), status);
            length = writer.write();
            leftOut = writer.leftOut();
        }
    }
    if (status && status->isCancelled())
        return CANCELLED;   // the temporary file goes with target
    std::error_code ec;
    // Every value was written when the file holds exactly the bytes the main chunk counts.
    const bool complete = length > 0 && std::filesystem::file_size(target.tempPath(), ec) == length && !ec;
    if (!complete || !target.commit()) {
        bvxmesh::reportWriteFailure(status, tdsString(104), target.error());
        return FAILURE;
    }
    textures.keep();
    bvxmesh::reportLeftOut(status, leftOut, tdsString(105));
    return SUCCESS;
}

} // namespace bvx3ds
