/*
 * Splits a path into directory, name and extension, or joins such pieces into one path.
 */
#include "framework/FilePath.h"

namespace bvx {

FilePath::FilePath(const wchar_t* path)
{
    if (!path)
        return;
    m_path = path;
    const std::wstring::size_type slash = m_path.rfind(L'/');
    std::wstring name;
    if (slash == std::wstring::npos) {
        name = m_path;
    } else {
        m_dir = m_path.substr(0, slash + 1);
        name = m_path.substr(slash + 1);
    }
    // Only the name is searched, so dots in folders do not count: "/a.b/part.tar.gz" gives
    // "/a.b/", "part.tar" and ".gz".
    const std::wstring::size_type dot = name.rfind(L'.');
    if (dot == std::wstring::npos) {
        m_fname = name;
    } else {
        m_fname = name.substr(0, dot);
        m_ext = name.substr(dot);
    }
}

FilePath::FilePath(const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext)
    : m_drive(drive ? drive : L""), m_dir(dir ? dir : L""), m_fname(fname ? fname : L""),
      m_ext(ext ? ext : L"")
{
    // Missing separators are added to m_path only: "/tmp", "a" and "txt" give "/tmp/a.txt", while
    // m_dir stays "/tmp".
    m_path = m_drive + m_dir;
    if (!m_dir.empty() && m_dir.back() != L'/')
        m_path += L'/';
    m_path += m_fname;
    if (!m_ext.empty() && m_ext.front() != L'.')
        m_path += L'.';
    m_path += m_ext;
}

} // namespace bvx
