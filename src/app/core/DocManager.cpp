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

DocManager::Setup DocManager::prepare(bool open, const std::wstring& fileName) const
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
    s.filter = toToolkitFilter(m_record->exportFilter);
    const int index = m_record->exportFilterIndex == -1 ? m_record->exportFilterCount : m_record->exportFilterIndex;
    s.filterIndex = index - 1;
    s.fileName = bvx::FilePath(fileName.c_str()).getFName();
    if (!s.fileName.empty() && index >= 1 && index <= static_cast<int>(m_record->exportExtensions.size()))
        s.fileName += L"." + firstExtension(m_record->exportExtensions[static_cast<std::size_t>(index - 1)]);
    return s;
}

std::wstring DocManager::accept(bool open, const std::wstring& chosen, int filterIndex)
{
    ClearDefaultDir();
    if (!m_record)
        return chosen;
    const int index = filterIndex + 1;
    if (open) {
        m_record->importFilterIndex = index;
        return chosen;
    }
    m_record->exportFilterIndex = index;
    if (index <= 0 || index > static_cast<int>(m_record->exportExtensions.size()))
        return chosen;
    const std::wstring entry = m_record->exportExtensions[static_cast<std::size_t>(index - 1)];
    const std::wstring ext = bvx::FilePath(chosen.c_str()).getExt();
    // The extensions of one filter entry ("stl", "jt;jt2", "*.ppt*").
    auto hasExtension = [&ext](const std::wstring& list) {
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
    };
    // The name keeps an extension that is one of the filter's own.
    if (hasExtension(entry))
        return chosen;
    // The extension of another save type (the name offered for the type chosen first) follows
    // the type chosen now, as the dialog's own type change would have done: "model.stl" saved
    // as JT is "model.jt", not "model.stl.jt".
    std::wstring base = chosen;
    for (const std::wstring& other : m_record->exportExtensions)
        if (hasExtension(other)) {
            base.erase(base.size() - ext.size());
            break;
        }
    return base + L"." + firstExtension(entry);
}

void DocManager::ClearDefaultDir()
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace", false);
    if (key)
        key.deleteValue(L"DefaultDir");
}
