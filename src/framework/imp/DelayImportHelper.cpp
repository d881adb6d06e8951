/*
 * Forwards import calls to the object reached through the binding given at construction. Each call
 * fetches that object anew and tests it, so a helper without a back end stays usable: it gives an
 * empty document, a null task and a prepare that does nothing.
 */
#include "framework/imp/DelayImportHelper.h"

#include "framework/imp/IDocument.h"

namespace bvximp {

DelayImportHelper::DelayImportHelper(std::shared_ptr<Binding> binding) : m_object(std::move(binding)) {}

DelayImportHelper::~DelayImportHelper() = default;

std::shared_ptr<IDocument> DelayImportHelper::createDocument(std::shared_ptr<bvxsg::IFactory> factory,
                                                             const wchar_t* path, bool flag)
{
    IDelayImporter* backEnd = m_object.get();
    return backEnd ? backEnd->createDocument(std::move(factory), path, flag) : std::shared_ptr<IDocument>();
}

bvx::IBackgroundTask* DelayImportHelper::postCompute()
{
    IDelayImporter* backEnd = m_object.get();
    return backEnd ? backEnd->postCompute() : nullptr;
}

void DelayImportHelper::prepare()
{
    if (IDelayImporter* backEnd = m_object.get())
        backEnd->prepare();
}

} // namespace bvximp
