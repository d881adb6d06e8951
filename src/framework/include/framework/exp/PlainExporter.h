// The base of exporters without stored preferences: the type, and no preferences to load or
// save. Used by the usage, picture and bill-of-materials table exporters.
#pragma once

#include "framework/exp/IExporter.h"

namespace bvxexp {

class PlainExporter : public IExporter {
public:
    PluginType getType() const override { return EXPORTER; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override
    {
        return nullptr;
    }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                         const std::shared_ptr<bvx::Preferences>&) override {}

protected:
    explicit PlainExporter(const wchar_t* guidText) : IExporter(guidText) {}
};

} // namespace bvxexp
