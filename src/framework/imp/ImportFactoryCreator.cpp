/*
 * Turns a library path into a registered import factory: it binds the library, wraps the binding
 * in a helper and appends that helper to the shared manager.
 */
#include "framework/imp/ImportFactoryCreator.h"

#include "framework/imp/ImportFactoryHelper.h"
#include "framework/imp/ImportFactoryManager.h"

namespace bvximp {

ImportFactoryCreator::ImportFactoryCreator(std::shared_ptr<ImportFactoryManager> manager) : m_manager(std::move(manager))
{
}

void ImportFactoryCreator::operator()(const std::wstring& path) const
{
    if (!m_manager)
        return;
    // A binding is valid only when the library loads and defines both functions, so a file with
    // just one of them is passed over here.
    auto binding = std::make_shared<ImportFactoryHelper::Binding>(path, "create", "destroy");
    if (!binding->isValid())
        return;
    auto helper = std::make_shared<ImportFactoryHelper>(std::move(binding));
    if (helper->isValid()) // an agent that makes no factory stays out of the list
        m_manager->push_back(helper);
}

} // namespace bvximp
