// Copies of the texture images a model names, made beside an exported file. A texture path
// comes from the model, so it is treated as untrusted: only a regular file whose first bytes
// are those of a known image format is copied, only ever into a file of a new name, and each
// source under a name of its own.
#pragma once

#include <set>
#include <string>
#include <map>
#include <vector>

namespace bvxmesh {

class TextureCopier
{
public:
    // folder: where the copies go (UTF-8, may be empty for the current folder); protectedNames:
    // file names in that folder that the export writes and no copy may take.
    TextureCopier(std::string folder, std::set<std::string> protectedNames);
    // Copies beside the export written to exportPath, whose own file name and further names
    // (its companion files) are protected.
    explicit TextureCopier(const std::wstring& exportPath, const std::set<std::string>& furtherNames = {});
    // Removes the copies made, unless keep() was called: a failed or cancelled export leaves
    // nothing of its own behind.
    ~TextureCopier();
    TextureCopier(const TextureCopier&) = delete;
    TextureCopier& operator=(const TextureCopier&) = delete;

    // The file name (name and extension) under which the texture is available beside the export,
    // copying it there the first time; empty when the texture is not copied (not a regular
    // image file, a name that cannot stand in a file, or the copy failed). The copy keeps the
    // texture's own name unless a file of that name exists already (with other bytes), is the
    // export's own or is given to another texture of this export: then "<name>_<n>" with the
    // first n that is free or holds the same bytes. No file that this export did not write is
    // ever replaced.
    std::wstring provide(const std::wstring& texturePath);
    // The export succeeded: its copies stay.
    void keep() { m_keep = true; }

private:
    std::string m_folder;
    std::set<std::string> m_protected;
    std::map<std::string, std::string> m_bySource;   // source path -> name given ("" when refused)
    std::set<std::string> m_given;                   // names given to the sources
    std::vector<std::string> m_written;              // paths of the copies made
    bool m_keep = false;
};

// True when path names a regular file that starts like a PNG, JPEG, BMP, GIF, TIFF or DDS image.
bool isImageFile(const std::string& path);

} // namespace bvxmesh
