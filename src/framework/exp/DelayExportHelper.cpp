#include "framework/exp/DelayExportHelper.h"

namespace bvxexp {

DelayExportHelper::DelayExportHelper(std::shared_ptr<Binding> binding) : m_object(std::move(binding)) {}

DelayExportHelper::~DelayExportHelper() = default;

IDelayExporter::Status DelayExportHelper::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                               std::shared_ptr<bvx::Preferences> preferences,
                                               bvx::IStatusManager* status)
{
    IDelayExporter* backEnd = m_object.get();
    return backEnd ? backEnd->save(path, document, std::move(preferences), status) : FAILURE;
}

} // namespace bvxexp
