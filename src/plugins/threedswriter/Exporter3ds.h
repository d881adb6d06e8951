// The 3DS exporter plug-in: writes the document's scene as an Autodesk 3D Studio file.
#pragma once

#include "plugins/meshformats/MeshExporter.h"

namespace bvx3ds {

class exporter3ds : public bvxmesh::MeshExporter
{
public:
    exporter3ds();
    ~exporter3ds() override;

    std::wstring getName() const override { return L"3DS Exporter"; }
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

protected:
    std::wstring formatsText() const override;
    std::wstring extensionText() const override;
};

std::wstring tdsString(unsigned int id);

} // namespace bvx3ds
