// Splitting and composing paths (folder, name, extension) for the open, save and export roads.
#pragma once
#include "framework/framework_export.h"

#include <string>

namespace bvx {

/// A path split into drive, directory, file name and extension.  Paths use "/";
/// the drive part is always empty here, the directory keeps its leading and
/// trailing "/", the extension keeps its dot (only the last dot starts it).
class FRAMEWORK_API FilePath {
public:
    /// Splits `path`; a null pointer gives five empty texts.
    explicit FilePath(const wchar_t* path);
    /// Composes drive + directory ("/" added when missing) + name + extension
    /// ("." added when missing) and keeps the four parts as given.
    FilePath(const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext);

    const std::wstring& getPath() const { return m_path; }
    const std::wstring& getDrive() const { return m_drive; }
    const std::wstring& getDir() const { return m_dir; }
    const std::wstring& getFName() const { return m_fname; }
    const std::wstring& getExt() const { return m_ext; }

private:
    std::wstring m_path;
    std::wstring m_drive;
    std::wstring m_dir;
    std::wstring m_fname;
    std::wstring m_ext;
};

} // namespace bvx
