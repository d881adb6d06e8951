/*
 * Forwards the importer interface to the wrapped plug-in, with a neutral answer for each call when
 * there is none.
 */
#include "framework/imp/ImportHelper.h"

#include "framework/imp/IDocument.h"

// Instantiates the wrapper's members for IImporter in this translation unit.
template class bvx::PluginWrapper<bvximp::IImporter>;

namespace bvximp {

ImportHelper::ImportHelper(std::shared_ptr<Binding> binding) : PluginWrapper(std::move(binding)) {}

ImportHelper::~ImportHelper() = default;

void ImportHelper::getSupportedFormats(wchar_t* buffer, int size) const
{
    // Without a plug-in the buffer becomes an empty string, so a caller never reads stale text; a
    // null buffer or a size of 0 is left untouched.
    if (plugin())
        plugin()->getSupportedFormats(buffer, size);
    else if (buffer && size > 0)
        buffer[0] = L'\0';
}

bool ImportHelper::canImport(const wchar_t* path) const
{
    // A helper without a plug-in accepts no path, so a search by path passes over it.
    return plugin() && plugin()->canImport(path);
}

std::shared_ptr<IDocument> ImportHelper::createDocument(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* path,
                                                        bool flag)
{
    return plugin() ? plugin()->createDocument(std::move(factory), path, flag) : std::shared_ptr<IDocument>();
}

bvx::IBackgroundTask* ImportHelper::postCompute()
{
    return plugin() ? plugin()->postCompute() : nullptr;
}

void ImportHelper::prepare()
{
    if (plugin())
        plugin()->prepare();
}

} // namespace bvximp
