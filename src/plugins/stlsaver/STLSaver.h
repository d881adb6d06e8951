// The STL exporter plug-in: writes the visible meshes of a document, placed in world
// coordinates and in the document's length unit, as one binary or ASCII STL file.
#pragma once

#include "plugins/meshformats/MeshExporter.h"

#include "math/Tuple.h"

#include <memory>

namespace bvxsg {
class SCScene;
}

namespace bvxstl {

class STLWriter;

class STLSaver : public bvxmesh::MeshExporter
{
public:
    STLSaver();
    ~STLSaver() override;

    std::wstring getName() const override { return L"STL Exporter"; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                         const std::shared_ptr<bvx::Preferences>& preferences) override;
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

    // One facet with its normal, corners in world coordinates. A facet with a corner that is not
    // finite is left out and counted.
    void writeTriangle(const bvxmath::Tuple<float, 3>& t0, const bvxmath::Tuple<float, 3>& t1,
                       const bvxmath::Tuple<float, 3>& t2);

protected:
    std::wstring formatsText() const override;
    std::wstring extensionText() const override;

private:
    std::shared_ptr<bvxsg::SCScene> m_scene;
    std::unique_ptr<STLWriter> m_writer;
    std::size_t m_leftOut = 0;
};

// Texts of the plug-in's string table.
std::wstring stlString(unsigned int id);

} // namespace bvxstl
