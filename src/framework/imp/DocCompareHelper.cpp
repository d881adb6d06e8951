/*
 * Passes a comparison of two paths on to the comparer behind the binding, and its clean-up
 * likewise.
 */
#include "framework/imp/DocCompareHelper.h"

#include "framework/IDocument.h"

namespace bvximp {

DocCompareHelper::DocCompareHelper(std::shared_ptr<Binding> binding) : m_object(std::move(binding)) {}

DocCompareHelper::~DocCompareHelper() = default;

std::shared_ptr<bvx::IDocument> DocCompareHelper::doComparision(std::shared_ptr<bvxsg::IFactory> factory,
                                                           const wchar_t* first, const wchar_t* second,
                                                           bvx::IStatusManager* status, Status& result)
{
    IDocComparer* comparer = m_object.get();
    // Without a comparer the document is empty and result is left as the caller set it, so the
    // caller must give it a value before the call.
    return comparer ? comparer->doComparision(std::move(factory), first, second, status, result)
                    : std::shared_ptr<bvx::IDocument>();
}

void DocCompareHelper::clearData()
{
    if (IDocComparer* comparer = m_object.get())
        comparer->clearData();
}

} // namespace bvximp
