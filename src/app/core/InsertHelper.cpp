#include "app/core/InsertHelper.h"

#include "data/SCExtFile.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/FilePath.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

bool hasEntries(const bvxsg::Hierarchy& h, int key) { return key < h.size() && !h.getValue(key).empty(); }

// The folder, then every folder below it, depth first in name order.
void listFolders(const fs::path& folder, std::vector<fs::path>& out, int depth)
{
    out.push_back(folder);
    if (depth > 64)
        return;
    std::vector<fs::path> subs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec))
            subs.push_back(e.path());
    std::sort(subs.begin(), subs.end());
    for (const auto& s : subs)
        listFolders(s, out, depth + 1);
}

} // namespace

InsertHelper::InsertHelper(std::shared_ptr<bvx::IDocument> document, std::wstring path)
    : m_document(std::move(document)), m_path(std::move(path))
{
}

InsertHelper::~InsertHelper() = default;

int InsertHelper::run(bool isFolder) { return isFolder ? addFromFolder() : addSingle(); }

void InsertHelper::addRecord(const std::wstring& file, int node)
{
    auto ext = bvx::schema<bvxsg::SCExtFile>(m_document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    if (!ext || !topo)
        return;
    bvxsg::ExtFile record;
    record.path = file;
    const int key = ext->files.insert(record);
    ext->nodeFile.insert(node, key, 0);
    ext->fileNodes.addChild(key, node);
}

int InsertHelper::addSingle()
{
    auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    auto ext = bvx::schema<bvxsg::SCExtFile>(m_document);
    auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    if (!info || !topo || !ext || m_path.empty())
        return 0;
    int node = topo->insertNode;
    if (node == -1) {
        bvxsg::Node n;
        n.setName(bvx::FilePath(m_path.c_str()).getFName().c_str());
        node = topo->nodes.insert(n);
        topo->nodeTree.addChild(info->rootNode, node);
        topo->nodeShown.insert(node, 1, 1);
        if (res) {
            topo->nodeBox.insert(node, res->boxes.insert(bvxsg::BBox()), -1);
            topo->nodeTransform.insert(node, res->transforms.insert(bvxsg::Transform()), -1);
        }
    }
    addRecord(m_path, node);
    return 1;
}

std::vector<std::pair<std::wstring, std::wstring>> InsertHelper::latestVersions(const std::vector<std::wstring>& names)
{
    std::map<std::wstring, std::pair<long, std::wstring>> best; // lower base -> (version, name)
    for (const std::wstring& name : names) {
        const auto dot = name.rfind(L'.');
        if (dot == std::wstring::npos || dot == 0)
            continue;
        const std::wstring base = name.substr(0, dot);
        const std::wstring l = bvxsys::lower(base);
        if (l.size() < 4 || (l.compare(l.size() - 4, 4, L".prt") != 0 && l.compare(l.size() - 4, 4, L".asm") != 0))
            continue;
        const std::wstring digits = name.substr(dot + 1);
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::iswdigit))
            continue;
        const long version = std::stol(digits);
        auto it = best.find(l);
        if (it == best.end() || version > it->second.first)
            best[l] = {version, name};
    }
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (const auto& [base, entry] : best)
        out.emplace_back(base, entry.second);
    return out;
}

int InsertHelper::addFromFolder()
{
    auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (!info || !topo || m_path.empty())
        return 0;
    m_nodes.clear();
    m_names.clear();
    for (int key = 0; key < topo->nodes.size(); ++key) {
        const std::wstring name = topo->nodes.getValue(key).name();
        if (name.empty())
            continue;
        if (hasEntries(topo->nodeTree, key) || hasEntries(topo->nodeMeshes, key) ||
            hasEntries(topo->nodePolylines, key) || hasEntries(topo->nodeFaces, key) ||
            (pmi && hasEntries(pmi->nodePmis, key)))
            continue;
        m_nodes.push_back(key);
        m_names.push_back(fs::path(bvxsys::toUtf8(name)).filename().wstring().empty()
                              ? name
                              : bvxsys::fromUtf8(fs::path(bvxsys::toUtf8(name)).filename().string()));
    }
    std::vector<fs::path> folders;
    listFolders(fs::path(bvxsys::toUtf8(m_path)), folders, 0);

    std::vector<std::wstring> wanted = m_names;
    if (info->infoValue1 == 1) {
        std::vector<std::wstring> entries;
        for (const auto& folder : folders) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(folder, ec))
                if (e.is_regular_file(ec))
                    entries.push_back(bvxsys::fromUtf8(e.path().filename().string()));
        }
        for (const auto& [base, versioned] : latestVersions(entries))
            for (std::wstring& w : wanted)
                if (bvxsys::lower(w) == base)
                    w = versioned;
    }

    int added = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        for (const auto& folder : folders) {
            const fs::path candidate = folder / bvxsys::toUtf8(wanted[i]);
            std::error_code ec;
            if (!fs::is_regular_file(candidate, ec))
                continue;
            int node = m_nodes[i];
            if (topo->insertNode == -1) {
                bvxsg::Node n;
                n.setName(bvx::FilePath(wanted[i].c_str()).getFName().c_str());
                node = topo->nodes.insert(n);
                topo->nodeTree.addChild(info->rootNode, node);
                topo->nodeShown.insert(node, 1, 1);
            }
            addRecord(bvxsys::fromUtf8(candidate.string()), node);
            ++added;
            break;
        }
    }
    return added;
}
