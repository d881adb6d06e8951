// Base of the mesh format exporter plug-ins: an exporter of one file extension whose texts come
// from the plug-in's string table, without preferences unless the plug-in adds them.
#pragma once

#include "framework/exp/IExporter.h"

#include <string>

namespace bvxmesh {

class MeshExporter : public bvxexp::IExporter
{
public:
    explicit MeshExporter(const wchar_t* guidText) : bvxexp::IExporter(guidText) {}

    PluginType getType() const override { return EXPORTER; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override
    {
        return nullptr;
    }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                         const std::shared_ptr<bvx::Preferences>&) override
    {
    }
    // The supported-formats text, copied to fit the buffer.
    void getSupportedFormats(wchar_t* buffer, int size) const override;
    // True when the path's extension is the plug-in's, compared without regard to case.
    bool canExport(const wchar_t* path) const override;

protected:
    virtual std::wstring formatsText() const = 0;
    virtual std::wstring extensionText() const = 0;
};

} // namespace bvxmesh
