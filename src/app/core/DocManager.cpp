#include "app/core/DocManager.h"

#include "app/core/AppStrings.h"
#include "app/core/FilterStrings.h"

#include "framework/FilePath.h"
#include "platform/Registry.h"
#include "platform/TextCase.h"

#include <cwctype>

namespace {

// The first ";"-separated part of an extension entry ("jt;jt2" -> "jt"), without "*." or ".".
std::wstring firstExtension(const std::wstring& entry)
{
    std::wstring e = entry.substr(0, entry.find(L';'));
    while (!e.empty() && (e[0] == L'*' || e[0] == L'.'))
        e.erase(0, 1);
    return e;
}

} // namespace

std::wstring DocManager::toToolkitFilter(const std::wstring& text)
{
    std::wstring out;
    std::wstring::size_type start = 0;
    while (start < text.size()) {
        auto end = text.find(L'\0', start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start) {
            if (!out.empty())
                out += L'|';
            out += text.substr(start, end - start);
        }
        start = end + 1;
    }
    return out;
}

namespace {

// Whether an extension entry ("stl", "jt;jt2", "jpg;*.jpeg", "*.ppt*") has ext (with its dot),
// ignoring case.
bool hasExtension(const std::wstring& list, const std::wstring& ext)
{
    std::wstring::size_type start = 0;
    while (start <= list.size()) {
        auto end = list.find_first_of(L";*", start);
        if (end == std::wstring::npos)
            end = list.size();
        std::wstring part = list.substr(start, end - start);
        while (!part.empty() && part[0] == L'.')
            part.erase(0, 1);
        if (!part.empty() && ext.size() > 1 && bvxsys::equalNoCase(ext.substr(1), part))
            return true;
        start = end + 1;
    }
    return false;
}

// The items of a NUL-separated filter text ("A\0*.a\0B\0*.b\0\0").
std::vector<std::wstring> filterItems(const std::wstring& text)
{
    std::vector<std::wstring> items;
    std::wstring::size_type start = 0;
    while (start < text.size()) {
        auto end = text.find(L'\0', start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Whether a save type's extension entry is among the open patterns ("*.stp;*.step" items). A
// page, slide or picture type is none, even where a model is read back from it (a 3D PDF):
// it keeps no notes, views or attributes.
bool readBack(const std::wstring& entry, const std::vector<std::wstring>& openItems)
{
    const std::wstring ext = L"." + firstExtension(entry);
    for (const wchar_t* page :
         {L".pdf", L".ppt", L".pptx", L".png", L".bmp", L".jpg", L".jpeg", L".tif", L".tiff", L".gif",
          L".svg", L".html", L".htm", L".csv", L".txt", L".xlsx", L".docx"})
        if (bvxsys::equalNoCase(ext, page))
            return false;
    for (std::size_t i = 1; i < openItems.size(); i += 2)
        if (hasExtension(openItems[i], ext))
            return true;
    return false;
}

} // namespace

DocManager::Setup DocManager::prepare(bool open, const std::wstring& fileName, SaveTypes types) const
{
    Setup s;
    s.fileName = fileName;
    if (!m_record)
        return s;
    s.useFilters = true;
    if (open) {
        s.filter = toToolkitFilter(m_record->importFilter);
        const int index = m_record->importFilterIndex == -1 ? m_record->importFilterCount : m_record->importFilterIndex;
        s.filterIndex = index > 0 ? index - 1 : 0;
        return s;
    }
    if (m_record->exportFilterCount == 0) {
        s.show = false;
        return s;
    }
    const std::vector<std::wstring>& extensions = m_record->exportExtensions;
    int chosen = -1; // the record's 0-based save filter preselected
    if (types == SaveTypes::All) {
        s.filter = toToolkitFilter(m_record->exportFilter);
        for (int i = 0; i < m_record->exportFilterCount; ++i)
            s.types.push_back(i);
        const int index =
            m_record->exportFilterIndex == -1 ? m_record->exportFilterCount : m_record->exportFilterIndex;
        chosen = index - 1;
        s.filterIndex = chosen;
    } else {
        const std::vector<std::wstring> saveItems = filterItems(m_record->exportFilter);
        const std::vector<std::wstring> openItems = filterItems(m_record->importFilter);
        for (std::size_t i = 0; i < extensions.size() && 2 * i + 1 < saveItems.size(); ++i)
            if (readBack(extensions[i], openItems)) {
                s.types.push_back(static_cast<int>(i));
                s.filter += (s.filter.empty() ? L"" : L"|") + saveItems[2 * i] + L"|" + saveItems[2 * i + 1];
            }
        if (s.types.empty()) {
            s.show = false;
            return s;
        }
        // The model's own type where it is written, else the type that keeps notes, views and
        // attributes, else the first.
        std::wstring jt = bvxapp::appString(bvxapp::IDS_EXT_JT);
        if (jt.empty())
            jt = L".jt";
        const std::wstring own = bvx::FilePath(fileName.c_str()).getExt();
        for (const std::wstring& wanted : {own, jt}) {
            for (std::size_t k = 0; k < s.types.size() && chosen < 0; ++k)
                if (hasExtension(extensions[static_cast<std::size_t>(s.types[k])], wanted)) {
                    chosen = s.types[k];
                    s.filterIndex = static_cast<int>(k);
                }
        }
        if (chosen < 0) {
            chosen = s.types.front();
            s.filterIndex = 0;
        }
    }
    s.fileName = bvx::FilePath(fileName.c_str()).getFName();
    if (!s.fileName.empty() && chosen >= 0 && chosen < static_cast<int>(extensions.size()))
        s.fileName += L"." + firstExtension(extensions[static_cast<std::size_t>(chosen)]);
    return s;
}

std::wstring DocManager::accept(bool open, const std::wstring& chosen, int filterIndex, const Setup& setup)
{
    ClearDefaultDir();
    if (!m_record)
        return chosen;
    if (open) {
        m_record->importFilterIndex = filterIndex + 1;
        return chosen;
    }
    const std::vector<std::wstring>& extensions = m_record->exportExtensions;
    std::vector<int> listed = setup.types;
    if (listed.empty())
        for (int i = 0; i < static_cast<int>(extensions.size()); ++i)
            listed.push_back(i);
    const bool known = filterIndex >= 0 && filterIndex < static_cast<int>(listed.size());
    const int index =
        (setup.types.empty() || !known) ? filterIndex + 1 : listed[static_cast<std::size_t>(filterIndex)] + 1;
    m_record->exportFilterIndex = index;
    if (index <= 0 || index > static_cast<int>(extensions.size()))
        return chosen;
    const std::wstring ext = bvx::FilePath(chosen.c_str()).getExt();
    // The name keeps an extension that is one of the filter's own.
    if (hasExtension(extensions[static_cast<std::size_t>(index - 1)], ext))
        return chosen;
    // An extension of another type listed is the type the user wants: "sample.stl" with the OBJ
    // filter is an STL file.
    for (int other : listed)
        if (other >= 0 && other < static_cast<int>(extensions.size()) &&
            hasExtension(extensions[static_cast<std::size_t>(other)], ext)) {
            m_record->exportFilterIndex = other + 1;
            return chosen;
        }
    return chosen + L"." + firstExtension(extensions[static_cast<std::size_t>(index - 1)]);
}

std::wstring DocManager::nameForFilter(const std::wstring& name, const std::wstring& toolkitFilter, int index)
{
    // The patterns of the filter ("description|pattern|..."), one per type.
    std::vector<std::wstring> patterns;
    std::wstring::size_type start = 0;
    for (int part = 0; start <= toolkitFilter.size(); ++part) {
        auto end = toolkitFilter.find(L'|', start);
        if (end == std::wstring::npos)
            end = toolkitFilter.size();
        if (part % 2 == 1)
            patterns.push_back(toolkitFilter.substr(start, end - start));
        start = end + 1;
    }
    if (index < 0 || index >= static_cast<int>(patterns.size()))
        return name;
    const std::wstring wanted = firstExtension(patterns[static_cast<std::size_t>(index)]);
    if (wanted.empty() || wanted.find_first_of(L"*?[") != std::wstring::npos)
        return name;
    const std::wstring ext = bvx::FilePath(name.c_str()).getExt();
    if (ext.size() < 2 || name.size() <= ext.size())
        return name;
    for (const std::wstring& list : patterns)
        if (hasExtension(list, ext))
            return name.substr(0, name.size() - ext.size()) + L"." + wanted;
    return name;
}

void DocManager::ClearDefaultDir()
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace", false);
    if (key)
        key.deleteValue(L"DefaultDir");
}
