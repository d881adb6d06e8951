#include "JTUpdateWriter.h"

#include "JTPmiWriter.h"
#include "JTSceneWriter.h"

#include "data/PMI.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/Value.h"
#include "framework/SchemaOf.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkPMI.h"
#include "jtkit/writer/JtUpdate.h"
#include "jtkit/writer/JtWriter.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace bvxjtwrite {

JTUpdateWriter::JTUpdateWriter(std::shared_ptr<bvx::IDocument> document, const JTExportOptions& options)
    : m_document(std::move(document)), m_options(options)
{
}

namespace {

// CAD type codes of viewer PMI types, for members naming PMI of the source file.
int cadTypeOf(int pmiType)
{
    static const int kCodes[] = {40, -1, 2, 20, 34, 35, 38, 42, 36, 39, 41, 37, 98, 26, 29, 28, 19};
    return pmiType >= 0 && pmiType < static_cast<int>(std::size(kCodes)) ? kCodes[pmiType] : -1;
}

// The file each node comes from: the file whose model starts at the node or its nearest
// ancestor (the topology's node files), else the top file.
std::vector<std::wstring> nodeFiles(const bvxsg::SCSceneTopo& topo, const std::wstring& top)
{
    const int count = topo.nodes.size();
    std::vector<int> parent(static_cast<std::size_t>(count), -1);
    for (int p = 0; p < topo.nodeTree.size() && p < count; ++p)
        for (int c : topo.nodeTree.getValue(p))
            if (c >= 0 && c < count && parent[static_cast<std::size_t>(c)] < 0 && c != p)
                parent[static_cast<std::size_t>(c)] = p;
    std::vector<std::wstring> files(static_cast<std::size_t>(count), top);
    for (int key = 0; key < count; ++key)
        for (int n = key, steps = 0; n >= 0 && steps <= count; n = parent[static_cast<std::size_t>(n)], ++steps) {
            const auto found = topo.nodeFiles.find(n);
            if (found != topo.nodeFiles.end()) {
                if (n != 0)
                    files[static_cast<std::size_t>(key)] = found->second;
                break;
            }
        }
    return files;
}

// How a file read back names a face of a node read from a JT 8 file (the only version new PMI
// is added to): by the position of its mesh among the node's meshes, one per shape; -1 when
// there is none.
int faceIdentifier(const bvxsg::SCSceneTopo& topo, int node, int face)
{
    if (node < 0 || node >= topo.nodeMeshes.size() || face >= topo.faceMeshes.size() ||
        topo.faceMeshes.getValue(face).empty())
        return -1;
    const std::vector<int>& meshes = topo.nodeMeshes.getValue(node);
    const auto found = std::find(meshes.begin(), meshes.end(), topo.faceMeshes.getValue(face).front());
    return found == meshes.end() ? -1 : static_cast<int>(found - meshes.begin());
}

// Associations of a new PMI entity to the faces its record refers to, each named by its node's
// JT id and the face's identifier.
void linkFaces(const bvxsg::SCPmi& pmi, const bvxsg::SCSceneTopo& topo, int pmiKey,
               bvxjt::JtkPMIEntity& entity, bvxjt::JtkHierarchy& holder)
{
    if (pmiKey >= pmi.pmiFaces.size())
        return;
    for (int face : pmi.pmiFaces.getValue(pmiKey)) {
        if (face < 0 || face >= topo.faceNodes.size() || topo.faceNodes.getValue(face).empty())
            continue;
        const int node = topo.faceNodes.getValue(face).front();
        const int identifier = faceIdentifier(topo, node, face);
        if (node < 0 || node >= topo.nodes.size() || topo.nodes.getValue(node).id < 0 || identifier < 0)
            continue;
        bvxjt::JtkPMIAttrAssociation link;
        link.first = {&entity, entity.getCadType(), entity.getId(), -1, -1};
        link.second = {nullptr, bvxjt::JtkPMI_FACE_END, -1, topo.nodes.getValue(node).id, identifier};
        holder.addPMIAttrAssociation(link);
    }
}

bool readWhole(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

void JTUpdateWriter::addViews(const bvxsg::SCPmi& pmi, const bvxsg::SCSceneTopo& topo, float unitFactor,
                              bvxjt::JtkHierarchy& holder)
{
    JTPmiWriter writer(m_document, m_options, unitFactor);
    const auto isAdded = [&](int key) {
        return std::find(pmi.addedPmis.begin(), pmi.addedPmis.end(), key) != pmi.addedPmis.end();
    };
    for (int v : pmi.addedViews) {
        bvxjt::JtkPMIModelView* view = writer.modelView(v, holder);
        if (!view || v >= pmi.viewPmis.size())
            continue;
        for (int n : pmi.viewPmis.getValue(v)) {
            if (n < 0 || n >= pmi.pmis.size() || !pmi.pmis.getValue(n))
                continue;
            const bvxsg::PMI& record = *pmi.pmis.getValue(n);
            const int type = record.type();
            if (!isAdded(n)) {
                // PMI of the source: named by its node's name and JT id.
                const int owner = n < pmi.pmiNode.size() ? pmi.pmiNode.getValue(n) : -1;
                if (owner < 0 || owner >= topo.nodes.size())
                    continue;
                const bvxsg::Node& node = topo.nodes.getValue(owner);
                std::string path = bvxsys::toUtf8(node.name()) + ";0;" + std::to_string(node.id) + ":\\0\\0";
                if (path.size() > 260)
                    path.resize(260);
                view->addMember(record.pmiValue, cadTypeOf(type), path, -1);
            } else {
                // Every kind the PMI writer writes (notes, dimensions, sections, the GD&T
                // annotations); null for the others, which get no membership.
                bvxjt::JtkPMIEntity* entity = writer.pmiEntity(n, holder);
                if (!entity)
                    continue;
                view->addMember(entity->getId(), entity->getCadType(), "", -1);
                linkFaces(pmi, topo, n, *entity, holder);
            }
        }
    }
}

bool JTUpdateWriter::run(const std::wstring& path)
{
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(m_document);
    if (!info || !topo || !info->file() || !*info->file()) {
        m_error = "the document has no JT source";
        return false;
    }
    // The new views with the PMI they show, gathered under one node that joins the root's PMI.
    bvxjt::JtkHandle<bvxjt::JtkPart> added(bvxjt::JtkEntityFactory::createPart("added"));
    if (pmi && !pmi->addedViews.empty())
        addViews(*pmi, *topo, jtUnitOf(info->units).factor, *added.get());
    // The new views and PMI are the node's PMI entities, not children of it.
    const bool hasAdded = added->numChildren() > 0 || added->numAssociatedEntities(bvxjt::JtkPMI_ENTITY) > 0;
    // Edits by file and JT id (the node's id in its own file), so they reach the same node
    // whatever order it has; ids are numbered per file.
    const std::wstring top = info->file();
    const std::vector<std::wstring> fileOfKey = nodeFiles(*topo, top);
    std::map<std::wstring, std::vector<bvxjt::detail::NodeEdit>> edits;
    if (attributes)
        for (int key = 0; key < attributes->owners.size() && key < topo->nodes.size(); ++key) {
            bvxjt::detail::NodeEdit edit;
            edit.id = topo->nodes.getValue(key).id;
            if (edit.id < 0)
                continue;
            for (int a : attributes->owners.getValue(key)) {
                if (a < 0 || a >= attributes->attributes.size())
                    continue;
                const auto& value = attributes->attributes.getValue(a);
                if (!value || value->type() != bvxsg::IValue::VT_STRING)
                    continue;
                const std::string k = bvxsys::toUtf8(value->key());
                const bool removed = a < attributes->flags.size() &&
                                     attributes->flags.getValue(a) == bvxsg::SCAttributes::FLAG_SKIPPED;
                if (removed) {
                    edit.remove.push_back(k);
                } else {
                    const wchar_t* text = value->get().get();
                    edit.set.emplace_back(k, bvxsys::toUtf8(text ? text : L""));
                }
            }
            if (!edit.set.empty() || !edit.remove.empty())
                edits[fileOfKey[static_cast<std::size_t>(key)]].push_back(std::move(edit));
        }
    // The model's files: the top file, and in a model of a file per part each part file. Each
    // goes to the same place relative to the target as it has to the top file; a file with
    // edits is rewritten with them, an unchanged one copied as it is (or left where it is when
    // the target is the source). All replace their targets together.
    namespace fs = std::filesystem;
    const fs::path topPath(bvxsys::toUtf8(top)), targetPath(bvxsys::toUtf8(path));
    std::set<std::wstring> files(fileOfKey.begin(), fileOfKey.end());
    files.insert(top);
    std::vector<bvxjt::detail::OutputFile> out;
    for (const std::wstring& file : files) {
        const fs::path source(bvxsys::toUtf8(file));
        fs::path target = targetPath;
        if (file != top) {
            const fs::path relative = source.lexically_relative(topPath.parent_path());
            if (relative.empty() || *relative.begin() == "..")
                continue;   // not a file the reading followed
            target = targetPath.parent_path() / relative;
        }
        const auto fileEdits = edits.find(file);
        // Without "Export Brep from JT" a file with exact B-rep is written again without it; one
        // that cannot be rewritten (JT 9 and later, big-endian) is copied as it is.
        const bool dropBrep = !m_options.exportBrep && bvxjt::detail::brepCanBeLeftOut(source.string());
        const bool changed = fileEdits != edits.end() || (file == top && hasAdded) || dropBrep;
        std::error_code ec;
        if (!changed && fs::equivalent(source, target, ec))
            continue;
        bvxjt::detail::OutputFile o{target.string(), {}};
        if (changed) {
            static const std::vector<bvxjt::detail::NodeEdit> kNone;
            if (!bvxjt::detail::updatedJtBytes(
                    source.string(), fileEdits != edits.end() ? fileEdits->second : kNone, m_error,
                    file == top ? added.get() : nullptr, o.bytes, m_options.exportBrep))
                return false;
        } else if (!readWhole(source, o.bytes)) {
            m_error = "cannot read " + source.string();
            return false;
        }
        out.push_back(std::move(o));
    }
    if (const bvxjt::detail::WriteOutcome outcome = bvxjt::detail::commitFiles(out); !outcome.written) {
        m_error = outcome.error;
        m_writeError = outcome.systemError;
        return false;
    }
    if (attributes)
        attributes->attributeValue = 0;
    if (pmi) {
        pmi->addedPmis.clear();
        pmi->addedViews.clear();
    }
    return true;
}

} // namespace bvxjtwrite
