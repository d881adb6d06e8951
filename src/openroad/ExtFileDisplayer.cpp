#include "openroad/ExtFileDisplayer.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "framework/imp/ImportCodes.h"
#include "openroad/DisplaySteps.h"

#include "data/IPairFunctor.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/ExtFileDataDuplicator.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/imp/CopyDocument.h"
#include "framework/imp/IDisplayHelper.h"
#include "framework/imp/ILoadHelper.h"
#include "platform/Limits.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The nodes a walk of node's subtree meets below node, a shared child once for every path to
// it (a child already on the path is not entered again); more than cap is answered as cap + 1.
std::uint64_t nodesBelow(const bvxsg::SCSceneTopo& topo, int node, std::uint64_t cap)
{
    const std::uint64_t most = cap + 1;
    auto add = [most](std::uint64_t a, std::uint64_t b) { return a >= most || b >= most - a ? most : a + b; };
    struct Frame
    {
        int node;
        std::size_t next;
        std::uint64_t below;
    };
    std::unordered_map<int, std::uint64_t> known;
    std::unordered_set<int> open{node};
    std::vector<Frame> stack{{node, 0, 0}};
    while (!stack.empty()) {
        const int at = stack.back().node;
        const std::vector<int>* children = at < topo.nodeTree.size() ? &topo.nodeTree.getValue(at) : nullptr;
        if (children && stack.back().next < children->size() && stack.back().below < most) {
            const int child = (*children)[stack.back().next++];
            if (child < 0 || child >= topo.nodes.size() || open.count(child))
                continue;
            const auto k = known.find(child);
            if (k != known.end()) {
                stack.back().below = add(stack.back().below, add(1, k->second));
                continue;
            }
            open.insert(child);
            stack.push_back({child, 0, 0});
            continue;
        }
        const std::uint64_t below = stack.back().below;
        stack.pop_back();
        open.erase(at);
        known[at] = below;
        if (!stack.empty())
            stack.back().below = add(stack.back().below, add(1, below));
    }
    return known[node];
}

// Puts `node` into one group with every other node of `group` (the nodes of its name); true
// when it has another. A group costs its size, not the square of it.
bool linkGroup(bvxsg::SCSceneTopo& topo, int node, const std::vector<int>& group)
{
    if (node < 0 || node >= topo.nodes.size())
        return false;
    bool linked = false;
    for (int other : group)
        if (other != node && other >= 0) {
            topo.nodePeers.join(node, other);
            linked = true;
        }
    return linked;
}

// Gives the instances of `node` its content lists, box, transform and name.
void copyToInstances(bvxsg::SCSceneTopo& topo, int node)
{
    if (node >= topo.nodePeers.size())
        return;
    auto copyList = [node](bvxsg::Hierarchy& h, int to) {
        if (node < h.size()) {
            const std::vector<int> items = h.getValue(node);
            h.resizeToFitKey(to, {});
            h.setValue(to, items);
        }
    };
    auto copyInt = [node](bvxsg::Container<int, int>& c, int to) {
        if (node < c.size())
            c.insert(to, c.getValue(node), -1);
    };
    for (int peer : topo.nodePeers.getValue(node)) {
        copyList(topo.nodeTree, peer);
        copyList(topo.nodeMeshes, peer);
        copyList(topo.nodePolylines, peer);
        copyList(topo.nodePoints, peer);
        copyList(topo.nodeTexts, peer);
        copyList(topo.nodeFaces, peer);
        copyInt(topo.nodeMaterial, peer);
        copyInt(topo.nodeBox, peer);
        if (peer < topo.nodes.size()) {
            bvxsg::Node n = topo.nodes.getValue(peer);
            n.setName(topo.nodes.getValue(node).name());
            topo.nodes.setValue(peer, n);
        }
    }
}

// The box of node's subtree (visible content, no PMI) from the scene table when there is one,
// else from the resource table, stored as node's box there; the box key, or -1 when the box is
// not valid or there is no table.
template <class Scene>
int storeSubtreeBox(std::shared_ptr<Scene> scene, std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                    std::shared_ptr<bvxsg::SCPmi>& pmi, std::shared_ptr<bvxsg::SCSceneRT>& runtime, int node)
{
    if (!scene || !topo || node < 0 || node >= topo->nodes.size())
        return -1;
    const bvxsg::BBox box = bvxsgutils::BBoxUtils::get(scene, topo, pmi, runtime, node, false, true);
    if (!box.valid)
        return -1;
    int key = node < topo->nodeBox.size() ? topo->nodeBox.getValue(node) : -1;
    if (key >= 0 && key < scene->boxes.size()) {
        scene->boxes.setValue(key, box);
    } else {
        key = scene->boxes.insert(box);
        topo->nodeBox.insert(node, key, -1);
    }
    return key;
}

int storeSubtreeBox(const std::shared_ptr<bvx::IDocument>& document, std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                    int node)
{
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    auto runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    if (auto scene = bvx::schema<bvxsg::SCScene>(document))
        return storeSubtreeBox(scene, topo, pmi, runtime, node);
    return storeSubtreeBox(bvx::schema<bvxsg::SCSceneRes>(document), topo, pmi, runtime, node);
}

// Why a part file's load failed: the reader's own words when it gave any, else what the
// answer says.
std::wstring failureReason(int status, const std::wstring& path, const std::wstring& reader)
{
    if (!reader.empty())
        return reader;
    std::error_code ec;
    if (!std::filesystem::exists(bvxsys::toUtf8(path), ec))
        return L"the file does not exist";
    if (status == bvximp::IMPORT_UNSUPPORTED)
        return L"no reader is installed for its format";
    if (status == bvximp::IMPORT_CANCELLED)
        return L"the read was stopped";
    return L"the file could not be read";
}

// The file name of a path (a location as written may use either slash).
std::wstring fileNameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

namespace bvxopen {

const std::vector<int>& ExtFileDisplayer::sameName(const bvxsg::SCSceneTopo& topo, int node)
{
    // Nodes added since the last call join the index; a node whose name changed since (a file
    // loaded into it names it) is filed again under its name now. Entries under a name a node
    // no longer has are dropped when that name is asked for.
    for (; m_indexed < topo.nodes.size(); ++m_indexed)
        m_byName[topo.nodes.getValue(m_indexed).name()].push_back(m_indexed);
    const std::wstring name = topo.nodes.getValue(node).name();
    std::vector<int>& group = m_byName[name];
    group.erase(std::remove_if(group.begin(), group.end(),
                               [&topo, &name](int n) { return n >= topo.nodes.size() || name != topo.nodes.getValue(n).name(); }),
                group.end());
    if (std::find(group.begin(), group.end(), node) == group.end())
        group.push_back(node);
    return group;
}

std::wstring ExtFileDisplayer::leftOutText() const
{
    if (m_leftOut.empty())
        return {};
    auto reasonOf = [](const std::wstring& reason) {
        std::wstring r = reason;
        while (!r.empty() && (r.back() == L'.' || r.back() == L' '))
            r.pop_back();
        return r;
    };
    if (m_leftOut.size() == 1)
        return L"The part file " + fileNameOf(m_leftOut.front().first) + L" was left out: " +
               reasonOf(m_leftOut.front().second) + L".";
    std::wstring text = std::to_wstring(m_leftOut.size()) + L" part files were left out: ";
    for (std::size_t i = 0; i < m_leftOut.size(); ++i)
        text += (i ? L"; " : L"") + fileNameOf(m_leftOut[i].first) + L" (" + reasonOf(m_leftOut[i].second) + L")";
    return text + L".";
}

bool ExtFileDisplayer::countSharing(const bvxsg::SCSceneTopo& topo, int node)
{
    // linkGroup gives every other node of node's name node's children.
    std::uint64_t peers = 0;
    for (int other : sameName(topo, node))
        peers += other != node;
    if (peers == 0)
        return true;
    const std::uint64_t limit = bvxsys::modelPartLimit();
    const std::uint64_t room = m_expanded < limit ? limit - m_expanded : 0;
    const std::uint64_t perPeer = room / peers;
    const std::uint64_t below = nodesBelow(topo, node, perPeer);
    if (below > perPeer) {
        m_message = bvxsys::fromUtf8(bvxsys::tooManyPartsMessage(limit));
        return false;
    }
    m_expanded += peers * below;
    return true;
}

int ExtFileDisplayer::display(const int& status, bvximp::ILoadHelper* load, bvximp::IDisplayHelper* display,
                              std::shared_ptr<bvx::IFrame> frame)
{
    return displayResult(show(status, load, display, frame));
}

DisplayStatus ExtFileDisplayer::show(int status, bvximp::ILoadHelper* load, bvximp::IDisplayHelper* display,
                                     const std::shared_ptr<bvx::IFrame>& frame)
{
    if (status == bvximp::IMPORT_CANCELLED)
        return DisplayStatus::Interrupted;
    if (!load)
        return DisplayStatus::Failed;
    const std::shared_ptr<bvx::IDocument> document = displaysteps::showStaging(display, frame);
    if (!document)
        return DisplayStatus::Failed;

    auto ext = bvx::schema<bvxsg::SCExtFile>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    if (!ext || ext->files.size() == 0)
        return DisplayStatus::Nothing;

    const int node = display->getOption();
    bool refused = false;
    if (node == -1) {
        // The assembly's own tree: its populator made a node for every use of a part.
        m_message.clear();
        m_modelPath = display->getPath();
        m_answers = 0;
        m_nodes = topo ? topo->nodes.size() : 0;
        m_expanded = static_cast<std::uint64_t>(m_nodes);
        displaysteps::optimise(document, -1);
        displaysteps::initVisibility(document);
        displaysteps::sendHint(frame, bvx::HINT_DOCUMENT_DISPLAYED);
    } else {
        const bool filling = topo && topo->insertNode != -1;
        if (filling)
            topo->insertNode = node;
        if (topo) {
            // The nodes the file's load added (its importer kept them within the limit).
            if (topo->nodes.size() > m_nodes)
                m_expanded += static_cast<std::uint64_t>(topo->nodes.size() - m_nodes);
            m_nodes = topo->nodes.size();
        }
        const int records = ext->files.size();
        ++m_answers;
        bool visible = false;
        if (++m_counter >= records / 10) {
            visible = true;
            m_counter = 0;
        }
        int record = -1;
        if (node >= 0 && node < ext->nodeFile.size()) {
            record = ext->nodeFile.getValue(node);
            if (record >= 0 && record < records) {
                bvxsg::ExtFile file = ext->files.getValue(record);
                file.status = status == bvximp::IMPORT_OK ? bvxsg::ExtFile::EF_LOADED : bvxsg::ExtFile::EF_FAILED;
                if (file.status == bvxsg::ExtFile::EF_FAILED)
                    file.reason = failureReason(status, file.path, m_reason);
                ext->files.setValue(record, file);
            }
        }
        // The file was loaded under its first user; the other nodes that use it get copies of
        // what it loaded (sharing its geometry), within the part limit. (A file filled into
        // existing nodes shares its subtree with the nodes of its name instead, below.)
        std::vector<int> copiedUsers;
        if (!filling && topo && status == bvximp::IMPORT_OK && record >= 0 && record < ext->fileNodes.size() &&
            ext->fileNodes.getValue(record).size() > 1) {
            bvxsgutils::ExtFileDataDuplicator duplicator(topo, ext, bvx::schema<bvxsg::SCAttributes>(document),
                                                         bvx::schema<bvxsg::SCPmi>(document));
            if (duplicator.execute(record)) {
                copiedUsers.assign(ext->fileNodes.getValue(record).begin() + 1, ext->fileNodes.getValue(record).end());
                m_expanded += static_cast<std::uint64_t>(topo->nodes.size() - m_nodes);
                m_nodes = topo->nodes.size();
            } else if (!duplicator.message().empty()) {
                m_message = bvxsys::fromUtf8(duplicator.message());
                refused = true;
            }
        }
        // A file filled into a node is shared with the nodes of its name on every pass (not only
        // on the passes shown), within the part limit.
        const bool filled = filling && node >= 0 && node < topo->nodes.size();
        if (filled && !refused) {
            if (!countSharing(*topo, node))
                refused = true;
            else if (linkGroup(*topo, node, sameName(*topo, node)))
                copyToInstances(*topo, node);
        }
        // The table's predicate over file keys chooses the records whose passes are shown.
        const bool chosen = !ext->functor || ext->functor->apply(record);
        if (visible && chosen && !refused) {
            displaysteps::optimise(document, node);
            for (int user : copiedUsers)
                displaysteps::optimise(document, user);
            if (filled) {
                const int box = storeSubtreeBox(document, topo, node);
                if (node < topo->nodePeers.size())
                    for (int peer : topo->nodePeers.getValue(node)) {
                        displaysteps::optimise(document, peer);
                        if (box >= 0)
                            topo->nodeBox.insert(peer, box, -1);
                    }
            }
            displaysteps::initVisibility(document);
            displaysteps::sendHint(frame, bvx::HINT_DISPLAY_STAGE_2);
        }
    }

    display->clearStaging();

    if (refused) {
        // The files not loaded yet are not read: the model as a whole is refused.
        for (int key = 0; key < ext->files.size(); ++key) {
            bvxsg::ExtFile file = ext->files.getValue(key);
            if (file.status == bvxsg::ExtFile::EF_NOT_LOADED) {
                file.status = bvxsg::ExtFile::EF_FAILED;
                ext->files.setValue(key, file);
            }
        }
        topo->insertNode = -1;
        return DisplayStatus::Failed;
    }

    auto firstUser = [&ext](int record) {
        return record < ext->fileNodes.size() && !ext->fileNodes.getValue(record).empty()
                   ? ext->fileNodes.getValue(record).front()
                   : -1;
    };
    int first = -1;
    for (int key = 0; key < ext->files.size(); ++key) {
        if (ext->files.getValue(key).status != bvxsg::ExtFile::EF_NOT_LOADED)
            continue;
        if (first >= 0)
            continue;
        if (firstUser(key) < 0) {
            // A file that no node uses cannot be shown anywhere: it counts as failed.
            bvxsg::ExtFile file = ext->files.getValue(key);
            file.status = bvxsg::ExtFile::EF_FAILED;
            ext->files.setValue(key, file);
        } else {
            first = key;
        }
    }
    if (m_answers == 0) {
        m_counter = 0;
        displaysteps::sendHint(frame, bvx::HINT_DISPLAY_STAGE_1);
    }
    if (first < 0) {
        // The parts that could not be read, named for the closing text.
        m_leftOut.clear();
        for (int key = 0; key < ext->files.size(); ++key) {
            const bvxsg::ExtFile& file = ext->files.getValue(key);
            if (file.status == bvxsg::ExtFile::EF_FAILED && !file.reason.empty())
                m_leftOut.emplace_back(file.path, file.reason);
        }
        if (topo)
            topo->insertNode = -1;
        displaysteps::optimise(document, -1);
        displaysteps::sendHint(frame, bvx::HINT_DISPLAY_FIT);
        return DisplayStatus::Done;
    }
    const int target = firstUser(first);
    display->copyIn(document);
    const std::wstring path = ext->files.getValue(first).path;
    load->load(path.c_str(), target);
    return DisplayStatus::NextFile;
}

} // namespace bvxopen
