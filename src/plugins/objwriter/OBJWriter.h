// The OBJ exporter plug-in: writes the document as a Wavefront OBJ file with its MTL file and
// copies of the texture images beside them.
#pragma once

#include "plugins/meshformats/MeshExporter.h"

namespace bvxobj {

class OBJWriter : public bvxmesh::MeshExporter
{
public:
    OBJWriter();
    ~OBJWriter() override;

    std::wstring getName() const override { return L"OBJ Exporter"; }
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

protected:
    std::wstring formatsText() const override;
    std::wstring extensionText() const override;
};

// Texts of the plug-in's string table.
std::wstring objString(unsigned int id);

} // namespace bvxobj
