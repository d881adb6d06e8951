#include "RowSources.h"

#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cwctype>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxhost {

const wchar_t* const kRecentFileKey = L"Software\\Brimvex\\brimvex\\Recent File List";

std::vector<std::wstring> readRecentFiles(const std::wstring& keyPath)
{
    std::vector<std::wstring> files;
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(keyPath, false);
    if (!key)
        return files;
    const std::size_t n = key.valueNames().size();
    for (std::size_t i = 1; i <= n; ++i) {
        const std::optional<std::wstring> text = key.readText(L"File" + std::to_wstring(i));
        if (!text || text->empty() || text->size() >= 260)
            continue;
        files.push_back(*text);
    }
    return files;
}

std::set<std::wstring> recentFolders(const std::vector<std::wstring>& files)
{
    std::set<std::wstring> folders;
    for (const std::wstring& f : files) {
        const std::size_t slash = f.rfind(L'/');
        if (slash != std::wstring::npos)
            folders.insert(f.substr(0, slash + 1));
    }
    return folders;
}

namespace {

std::wstring lower(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// The pieces of a pattern between ';'.
std::vector<std::wstring> patterns(const std::wstring& text)
{
    std::vector<std::wstring> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t semi = text.find(L';', start);
        std::wstring piece = text.substr(start, semi == std::wstring::npos ? std::wstring::npos : semi - start);
        piece.erase(std::remove_if(piece.begin(), piece.end(), [](wchar_t c) { return std::iswspace(c); }), piece.end());
        if (!piece.empty())
            out.push_back(piece);
        if (semi == std::wstring::npos)
            break;
        start = semi + 1;
    }
    return out;
}

std::wstring anyCase(const std::wstring& pattern)
{
    std::wstring out;
    for (wchar_t c : pattern) {
        const wchar_t lo = static_cast<wchar_t>(std::towlower(c));
        const wchar_t up = static_cast<wchar_t>(std::towupper(c));
        if (lo != up)
            out += std::wstring(L"[") + lo + up + L"]";
        else
            out += c;
    }
    return out;
}

} // namespace

std::vector<std::wstring> openExtensions(const std::vector<std::wstring>& filters)
{
    std::vector<std::wstring> exts;
    for (std::size_t i = 1; i < filters.size(); i += 2)
        for (const std::wstring& p : patterns(filters[i])) {
            const std::size_t dot = p.rfind(L'.');
            if (p.rfind(L"*.", 0) != 0 || dot == std::wstring::npos)
                continue;
            const std::wstring ext = lower(p.substr(dot + 1));
            if (!ext.empty() && ext.find_first_of(L"*?[") == std::wstring::npos &&
                std::find(exts.begin(), exts.end(), ext) == exts.end())
                exts.push_back(ext);
        }
    return exts;
}

std::wstring dialogWildcard(const std::vector<std::wstring>& filters)
{
    std::wstring out;
    for (std::size_t i = 0; i + 1 < filters.size(); i += 2) {
        if (filters[i].empty() || filters[i + 1].empty())
            continue;
        std::wstring pattern;
        for (const std::wstring& p : patterns(filters[i + 1]))
            pattern += (pattern.empty() ? L"" : L";") + anyCase(p);
        if (pattern.empty())
            continue;
        std::wstring description = filters[i];
        std::replace(description.begin(), description.end(), L'|', L' ');
        out += (out.empty() ? L"" : L"|") + description + L"|" + pattern;
    }
    return out;
}

int lastFilterIndex(const std::vector<std::wstring>& filters)
{
    int pairs = 0;
    for (std::size_t i = 0; i + 1 < filters.size(); i += 2)
        if (!filters[i].empty() && !filters[i + 1].empty() && !patterns(filters[i + 1]).empty())
            ++pairs;
    return pairs > 0 ? pairs - 1 : 0;
}

std::wstring findDropboxFolder(const std::wstring& home)
{
    if (home.empty())
        return {};
    std::ifstream in(bvxsys::toUtf8(home) + "/.dropbox/info.json", std::ios::binary);
    if (!in)
        return {};
    std::string text;
    text.assign(std::istreambuf_iterator<char>(in), {});
    if (text.size() > (1u << 20))
        return {};
    const nlohmann::json info = nlohmann::json::parse(text, nullptr, false);
    if (!info.is_object())
        return {};
    for (const char* account : {"personal", "business"}) {
        const auto it = info.find(account);
        if (it == info.end() || !it->is_object())
            continue;
        const auto path = it->find("path");
        if (path != it->end() && path->is_string() && !path->get<std::string>().empty())
            return bvxsys::fromUtf8(path->get<std::string>());
    }
    return {};
}

namespace {

struct Walker {
    const std::vector<std::string>& exts;
    std::size_t maxEntries;
    int maxDepth;
    std::size_t entries = 0;
    bool truncated = false;

    // Entries of a folder, by name; symbolic links are not followed.
    struct Entry {
        std::string name;
        unsigned char type;
    };
    std::vector<Entry> list(const std::string& folder)
    {
        std::vector<Entry> out;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return out;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return out;
        }
        while (dirent* d = ::readdir(dir)) {
            const std::string name = d->d_name;
            if (name == "." || name == "..")
                continue;
            if (++entries > maxEntries) {
                truncated = true;
                break;
            }
            unsigned char type = d->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
            }
            out.push_back({name, type});
        }
        ::closedir(dir);
        std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return out;
    }

    // Folders in walk order with their wanted files; every folder is listed once.
    std::vector<std::pair<std::string, std::vector<std::string>>> order;

    void collect(const std::string& folder, int depth, std::vector<std::string>& ownFiles)
    {
        const std::vector<Entry> entries = list(folder);
        for (const Entry& e : entries)
            if (e.type == DT_REG && wanted(e.name))
                ownFiles.push_back(folder + "/" + e.name);
        for (const Entry& e : entries) {
            if (e.type != DT_DIR || e.name[0] == '.')
                continue;
            if (depth + 1 > maxDepth) {
                truncated = true;
                continue;
            }
            const std::string child = folder + "/" + e.name;
            const std::size_t slot = order.size();
            order.emplace_back(child, std::vector<std::string>());
            std::vector<std::string> files;
            collect(child, depth + 1, files);
            order[slot].second = std::move(files);
            if (exhausted())
                return;
        }
    }
    bool exhausted() const { return entries > maxEntries; }

    bool wanted(const std::string& name) const
    {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot + 1 >= name.size())
            return false;
        std::string ext = name.substr(dot + 1);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return std::find(exts.begin(), exts.end(), ext) != exts.end();
    }
};

} // namespace

DropboxWalk walkDropbox(const std::wstring& root, const std::vector<std::wstring>& extensions,
                        std::size_t maxEntries, int maxDepth)
{
    DropboxWalk walk;
    if (root.empty() || extensions.empty())
        return walk;
    std::vector<std::string> exts;
    for (const std::wstring& e : extensions)
        exts.push_back(bvxsys::toUtf8(lower(e)));
    std::string top = bvxsys::toUtf8(root);
    while (top.size() > 1 && top.back() == '/')
        top.pop_back();
    Walker w{exts, maxEntries, maxDepth, 0, false, {}};
    std::vector<std::string> rootFiles;
    w.collect(top, 0, rootFiles);
    w.order.emplace_back(top, std::move(rootFiles));
    for (const auto& folder : w.order)
        for (const std::string& f : folder.second)
            walk.files.push_back(bvxsys::fromUtf8(f));
    walk.truncated = w.truncated;
    return walk;
}

} // namespace bvxhost
