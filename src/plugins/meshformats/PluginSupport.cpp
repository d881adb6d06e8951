#include "plugins/meshformats/PluginSupport.h"

#include "framework/exp/ExportFailure.h"

#include "datatools/ResourceLoader.h"
#include "framework/FilePath.h"
#include "framework/IStatusManager.h"
#include "platform/Module.h"

#include <algorithm>
#include <cwctype>

namespace bvxmesh {

void copyBounded(wchar_t* buffer, int size, const std::wstring& text)
{
    if (!buffer || size <= 0)
        return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    text.copy(buffer, n);
    buffer[n] = L'\0';
}

bool hasExtension(const wchar_t* path, const std::wstring& ext)
{
    if (!path || ext.empty())
        return false;
    const std::wstring actual = bvx::FilePath(path).getExt();
    if (actual.size() != ext.size())
        return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::towlower(static_cast<wint_t>(actual[i])) != std::towlower(static_cast<wint_t>(ext[i])))
            return false;
    return true;
}

std::wstring pluginString(const wchar_t* module, unsigned int id, const wchar_t* fallback)
{
    // Only the plug-in's own table counts: when the module is not loaded (the code runs linked
    // into a test), the built-in English text stands in.
    std::wstring s;
    if (module && !bvxsys::Module::findLoaded(std::wstring(module)).isNull())
        s = bvxsgutils::ResourceLoader::getString(module, id);
    return s.empty() ? std::wstring(fallback) : s;
}

void reportStatus(bvx::IStatusManager* status, const std::wstring& text)
{
    if (status && !text.empty())
        status->setStatusText(text.c_str(), false);
}

void reportWriteFailure(bvx::IStatusManager* status, const std::wstring& text, int error)
{
    const std::wstring reason = bvxexp::writeFailureText(error);
    bvxexp::setExportFailure(reason);
    reportStatus(status, error ? text + L" (" + reason + L")" : text);
}

} // namespace bvxmesh
