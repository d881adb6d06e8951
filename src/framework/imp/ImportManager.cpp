/*
 * Finds the import plug-in for a path and builds the file dialog's filter text from the formats
 * the plug-ins report.
 */
#include "framework/imp/ImportManager.h"

#include "framework/FilterTokens.h"
#include "framework/FrameworkStrings.h"
#include "framework/HostLookup.h"
#include "framework/imp/ImportHelper.h"

namespace bvximp {

ImportManager::ImportManager(bvx::HINSTANCE module) : bvx::PluginHost<IImporter>(module) {}

ImportManager::~ImportManager() = default;

std::shared_ptr<ImportHelper> ImportManager::getPlugin(const wchar_t* path) const
{
    return bvx::findHelper<ImportHelper>(*this, [path](const ImportHelper& h) { return h.canImport(path); });
}

std::vector<std::wstring> ImportManager::getLoadedImporter() const
{
    return bvx::helperFiles<ImportHelper>(*this);
}

// Appends to filter without clearing it, but overwrites count. Each description and pattern ends
// in a null character, so the text must be read by its full length or as a double-null-terminated
// list.
void ImportManager::populateFilterString(std::wstring& filter, int& count) const
{
    std::wstring all;
    // Last token first: each pair comes out description, then pattern.
    count = bvx::visitFormatTokens(*this, [&](std::size_t position, const std::wstring& token) {
        // Even positions hold extensions, odd ones descriptions. Tokens "abc", "Abc files" arrive
        // in reverse and give "Abc files", null, "*.abc", null, while all gains "*.abc;".
        if (position % 2 == 0) {
            filter += L"*." + token;
            all += L"*." + token + L";";
        } else {
            filter += token;
        }
        filter += L'\0';
    });
    // Counts the combined entry appended below.
    count += 1;
    filter += bvx::frameworkString(bvx::IDS_ALL_SUPPORTED_FORMATS, L"All Supported File Formats");
    filter += L'\0';
    filter += all;
    filter += L'\0';
    // The second null in a row ends the whole list.
    filter += L'\0';
}

} // namespace bvximp
