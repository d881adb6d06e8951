#include "framework/exp/ExportManager.h"

#include "framework/FilterTokens.h"
#include "framework/HostLookup.h"
#include "framework/exp/ExportHelper.h"

#include <cwchar>

namespace bvxexp {

namespace {
bool isJT(const std::wstring& token)
{
    return ::wcscasecmp(token.c_str(), L"jt") == 0;
}
} // namespace

ExportManager::ExportManager(bvx::HINSTANCE module) : bvx::PluginHost<IExporter>(module) {}

ExportManager::~ExportManager() = default;

std::shared_ptr<ExportHelper> ExportManager::getPlugin(const wchar_t* path) const
{
    return bvx::findHelper<ExportHelper>(*this, [path](const ExportHelper& h) { return h.canExport(path); });
}

std::vector<std::wstring> ExportManager::getLoadedExporter() const
{
    return bvx::helperFiles<ExportHelper>(*this);
}

void ExportManager::populateFilterString(std::wstring& filter, int& count, std::vector<std::wstring>& extensions) const
{
    std::vector<std::wstring> heldBack; // the JT entry goes last
    count = bvx::visitFormatTokens(*this, [&](std::size_t position, const std::wstring& token) {
        if (position % 2 == 0) {
            if (isJT(token)) {
                heldBack.push_back(token);
            } else {
                filter += L"*.";
                extensions.push_back(token);
            }
        }
        if (isJT(token)) {
            heldBack.push_back(token);
        } else {
            filter += token;
            filter += L'\0';
        }
    });
    if (heldBack.size() >= 2) {
        extensions.push_back(heldBack[1]);
        filter += heldBack[0];
        filter += L'\0';
        filter += L"*." + heldBack[1];
        filter += L'\0';
    }
    filter += L'\0';
    filter += L'\0';
}

} // namespace bvxexp
