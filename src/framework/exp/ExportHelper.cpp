#include "framework/exp/ExportHelper.h"

#include "framework/exp/ExportFailure.h"

template class bvx::PluginWrapper<bvxexp::IExporter>;

namespace bvxexp {

ExportHelper::ExportHelper(std::shared_ptr<Binding> binding) : PluginWrapper(std::move(binding)) {}

ExportHelper::~ExportHelper() = default;

void ExportHelper::getSupportedFormats(wchar_t* buffer, int size) const
{
    if (plugin())
        plugin()->getSupportedFormats(buffer, size);
    else if (buffer && size > 0)
        buffer[0] = L'\0';
}

bool ExportHelper::canExport(const wchar_t* path) const
{
    return plugin() && plugin()->canExport(path);
}

IDelayExporter::Status ExportHelper::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                          std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status)
{
    clearExportFailure();
    return plugin() ? plugin()->save(path, document, std::move(preferences), status) : FAILURE;
}

} // namespace bvxexp
