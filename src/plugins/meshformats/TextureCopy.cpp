#include "plugins/meshformats/TextureCopy.h"

#include "plugins/meshformats/ReplacingFile.h"
#include "plugins/meshformats/TextFormat.h"

#include "framework/FilePath.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace bvxmesh {

namespace fs = std::filesystem;

namespace {

fs::path inFolder(const std::string& folder, const std::string& name)
{
    return folder.empty() ? fs::path(name) : fs::path(folder) / name;
}

// True when both name regular files of the same bytes.
bool sameContent(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (!fs::is_regular_file(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec) || ec)
        return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    char bx[65536], by[65536];
    while (x && y) {
        x.read(bx, sizeof bx);
        y.read(by, sizeof by);
        if (x.gcount() != y.gcount() || std::memcmp(bx, by, static_cast<std::size_t>(x.gcount())) != 0)
            return false;
    }
    return !x.bad() && !y.bad();
}

} // namespace

bool isImageFile(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(path), ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::streamsize n = in.gcount();
    auto starts = [&](const char* magic, std::size_t len) {
        return n >= static_cast<std::streamsize>(len) && std::memcmp(head, magic, len) == 0;
    };
    return starts("\x89PNG\r\n\x1a\n", 8) || starts("\xFF\xD8\xFF", 3) || starts("BM", 2) ||
           starts("GIF8", 4) || starts("II*\0", 4) || starts("MM\0*", 4) || starts("DDS ", 4);
}

TextureCopier::TextureCopier(std::string folder, std::set<std::string> protectedNames)
    : m_folder(std::move(folder)), m_protected(std::move(protectedNames))
{
}

namespace {

std::string folderOf(const std::wstring& path)
{
    const bvx::FilePath split(path.c_str());
    return narrow(split.getDrive() + split.getDir());
}

std::set<std::string> withOwnName(const std::wstring& path, std::set<std::string> names)
{
    const bvx::FilePath split(path.c_str());
    names.insert(narrow(split.getFName() + split.getExt()));
    return names;
}

} // namespace

TextureCopier::TextureCopier(const std::wstring& exportPath, const std::set<std::string>& furtherNames)
    : TextureCopier(folderOf(exportPath), withOwnName(exportPath, furtherNames))
{
}

TextureCopier::~TextureCopier()
{
    if (m_keep)
        return;
    std::error_code ec;
    for (const std::string& path : m_written)
        fs::remove(fs::path(path), ec);
}

std::wstring TextureCopier::provide(const std::wstring& texturePath)
{
    const std::string source = narrow(texturePath);
    const auto done = m_bySource.find(source);
    if (done != m_bySource.end())
        return widen(done->second);
    m_bySource[source] = std::string();   // refused unless the copy below succeeds
    // The model's path may use either separator.
    const std::size_t slash = source.find_last_of("/\\");
    const std::string name = source.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty() || name == "." || name == ".." || singleLine(name) != name || !isImageFile(source))
        return std::wstring();   // also no name that would break the line that names it
    // The first of name, name_1, name_2 ... that is neither protected nor given to another
    // texture and either holds this texture's bytes already or is free.
    const std::size_t dot = name.find_last_of('.');
    const bool split = dot != std::string::npos && dot != 0;
    const std::string stem = split ? name.substr(0, dot) : name;
    const std::string ext = split ? name.substr(dot) : std::string();
    std::string chosen = name;
    for (int n = 1;; chosen = stem + "_" + std::to_string(n++) + ext) {
        if (m_protected.count(chosen) || m_given.count(chosen))
            continue;
        std::error_code ec;
        const fs::path at = inFolder(m_folder, chosen);
        if (fs::symlink_status(at, ec).type() == fs::file_type::not_found)
            break;
        if (sameContent(fs::path(source), at)) {
            m_given.insert(chosen);   // already in place (the texture itself, or an earlier copy)
            m_bySource[source] = chosen;
            return widen(chosen);
        }
    }
    const fs::path target = inFolder(m_folder, chosen);
    std::ifstream in(source, std::ios::binary);
    ReplacingFile out(target.string());
    if (!in || !out.isOpen())
        return std::wstring();
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        if (in.gcount() > 0)
            out.write(buf, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad() || !out.commit())
        return std::wstring();
    m_written.push_back(target.string());
    m_given.insert(chosen);
    m_bySource[source] = chosen;
    return widen(chosen);
}

} // namespace bvxmesh
