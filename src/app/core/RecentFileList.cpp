#include "app/core/RecentFileList.h"

#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

const wchar_t* const RecentFileList::kDefaultKey = L"Software\\Brimvex\\brimvex\\Recent File List";

namespace {

std::wstring valueName(std::size_t index) { return L"File" + std::to_wstring(index + 1); }

// Two spellings of one file ("/a/./b" and "/a/b") name the same entry.
std::wstring normalized(const std::wstring& path)
{
    return bvxsys::fromUtf8(fs::path(bvxsys::toUtf8(path)).lexically_normal().string());
}

} // namespace

RecentFileList::RecentFileList(std::size_t size, std::wstring keyPath)
    : m_size(size), m_keyPath(std::move(keyPath))
{
}

std::size_t RecentFileList::find(const std::wstring& path) const
{
    const std::wstring wanted = normalized(path);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (normalized(m_entries[i]) == wanted)
            return i;
    return m_entries.size();
}

void RecentFileList::load()
{
    m_entries.clear();
    readStored();
}

bool RecentFileList::readStored()
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(m_keyPath, false);
    if (!key)
        return false;
    m_entries.clear();
    for (std::size_t i = 0; i < m_size; ++i) {
        const auto text = key.readText(valueName(i));
        if (text && !text->empty() && find(*text) == m_entries.size())
            m_entries.push_back(*text);
    }
    return true;
}

bool RecentFileList::save() const
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(m_keyPath, true);
    if (!key)
        return false;
    std::vector<std::pair<std::wstring, bvxsys::RegValue>> values;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        bvxsys::RegValue value;
        value.text = m_entries[i];
        values.emplace_back(valueName(i), value);
    }
    if (!values.empty() && !key.writeValues(values))
        return false;
    // Entries a longer list stored before are removed.
    for (const std::wstring& name : key.valueNames()) {
        if (name.rfind(L"File", 0) != 0)
            continue;
        bool listed = false;
        for (std::size_t i = 0; i < m_entries.size() && !listed; ++i)
            listed = name == valueName(i);
        if (!listed)
            key.deleteValue(name);
    }
    return true;
}

void RecentFileList::add(const std::wstring& path)
{
    if (path.empty() || m_size == 0)
        return;
    // Another instance may have changed the list since: the change applies to the list as
    // stored now, so that neither instance's files are lost.
    readStored();
    const std::size_t at = find(path);
    if (at < m_entries.size())
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > m_size)
        m_entries.resize(m_size);
    save();
}

bool RecentFileList::remove(const std::wstring& path)
{
    readStored();
    const std::size_t at = find(path);
    if (at >= m_entries.size())
        return false;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    save();
    return true;
}

std::wstring RecentFileList::take(std::size_t index)
{
    if (index >= m_entries.size())
        return {};
    const std::wstring path = m_entries[index];
    std::error_code ec;
    if (fs::exists(bvxsys::toUtf8(path), ec))
        return path;
    remove(path);
    return {};
}
