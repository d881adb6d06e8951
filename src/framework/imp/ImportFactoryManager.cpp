/*
 * Keeps import factories in the order they were added and picks one by asking each in turn. The
 * first that accepts wins, so the order of registration decides between two that could serve the
 * same document.
 */
#include "framework/imp/ImportFactoryManager.h"

#include "framework/IDocument.h"
#include "framework/imp/IImportFactory.h"

namespace bvximp {

ImportFactoryManager::ImportFactoryManager() = default;
ImportFactoryManager::~ImportFactoryManager() = default;

void ImportFactoryManager::push_back(const std::shared_ptr<IImportFactory>& factory)
{
    // Null factories are dropped here, which lets both searches call the entries without a test.
    // Duplicates are kept.
    if (factory)
        m_factories.push_back(factory);
}

std::shared_ptr<IImportFactory> ImportFactoryManager::forLoader(const wchar_t* path,
                                                               const std::shared_ptr<bvx::IDocument>& document) const
{
    for (const auto& f : m_factories)
        if (f->isLoaderAvailable(path, document))
            return f;
    // Empty when no factory accepts, so callers must test the result.
    return {};
}

std::shared_ptr<IImportFactory> ImportFactoryManager::forDisplayer(const std::shared_ptr<bvx::IDocument>& document) const
{
    for (const auto& f : m_factories)
        if (f->isDisplayerAvailable(document))
            return f;
    return {};
}

} // namespace bvximp
