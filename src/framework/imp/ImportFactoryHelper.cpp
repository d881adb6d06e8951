/*
 * Answers the factory interface by forwarding to the factory that the bound library made.
 */
#include "framework/imp/ImportFactoryHelper.h"

namespace bvximp {

// The factory is made here, while m_object is built, so isValid can be asked as soon as the
// constructor returns.
ImportFactoryHelper::ImportFactoryHelper(std::shared_ptr<Binding> binding) : m_object(std::move(binding)) {}

ImportFactoryHelper::~ImportFactoryHelper() = default;

bool ImportFactoryHelper::isLoaderAvailable(const wchar_t* path, std::shared_ptr<bvx::IDocument> document) const
{
    // The null test comes first and short-circuits, so document is moved from only when there is a
    // factory to receive it.
    IImportFactory* f = factory();
    return f && f->isLoaderAvailable(path, std::move(document));
}

std::shared_ptr<ILoader> ImportFactoryHelper::createLoader(const wchar_t* path, std::shared_ptr<bvx::IDocument> document)
{
    IImportFactory* f = factory();
    // An empty loader can mean that there is no factory, or be the factory's own answer.
    return f ? f->createLoader(path, std::move(document)) : std::shared_ptr<ILoader>();
}

bool ImportFactoryHelper::isDisplayerAvailable(std::shared_ptr<bvx::IDocument> document) const
{
    IImportFactory* f = factory();
    return f && f->isDisplayerAvailable(std::move(document));
}

std::shared_ptr<IDisplayer> ImportFactoryHelper::createDisplayer(std::shared_ptr<bvx::IDocument> document)
{
    IImportFactory* f = factory();
    return f ? f->createDisplayer(std::move(document)) : std::shared_ptr<IDisplayer>();
}

} // namespace bvximp
