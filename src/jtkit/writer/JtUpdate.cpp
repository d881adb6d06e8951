#include "jtkit/writer/JtUpdate.h"

#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkPMI.h"
#include "jtkit/reader/Model.h"

#include "jtkit/reader/JtFile.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/writer/ByteWriter.h"
#include "jtkit/writer/JtWriter.h"

#include <algorithm>
#include <map>
#include <set>

namespace bvxjt::detail {

namespace {

// Offset of the end-of-elements marker that closes the property atoms.
bool atomsEnd(const std::vector<std::uint8_t>& lsg, std::size_t& at)
{
    ByteReader r(lsg.data(), lsg.size());
    int markers = 0;
    while (r.ok()) {
        const std::size_t start = r.pos();
        const std::int32_t length = r.count(1);
        ByteReader e = r.sub(static_cast<std::size_t>(length));
        if (!r.ok() || length < 16)
            return false;
        if (e.guid() == guids::EndOfElements && ++markers == 2) {
            at = start;
            return true;
        }
    }
    return false;
}

bool exactGeometry(const TocEntry& e)
{
    const int type = e.type();
    return type == SegBRep || type == SegXTBRep || type == SegULP || type == SegLWPA;
}

} // namespace

bool brepCanBeLeftOut(const std::string& source)
{
    std::string error;
    auto file = JtFile::open(source, error);
    return file && !file->bigEndian() && std::any_of(file->toc().begin(), file->toc().end(), exactGeometry);
}

bool updatesInPlace(const std::string& source, bool addingPmi)
{
    std::string error;
    auto file = JtFile::open(source, error);
    return file && !file->bigEndian() && (file->major() == 8 || !addingPmi);
}

bool updateJtFile(const std::string& source, const std::string& target, const std::vector<NodeEdit>& edits,
                  std::string& error, const JtkHierarchy* added, bool keepBrep)
{
    OutputFile out{target, {}};
    if (!updatedJtBytes(source, edits, error, added, out.bytes, keepBrep))
        return false;
    const WriteOutcome outcome = commitFiles({std::move(out)});
    if (!outcome.written)
        error = outcome.error;
    return outcome.written;
}

bool updatedJtBytes(const std::string& source, const std::vector<NodeEdit>& edits, std::string& error,
                    const JtkHierarchy* added, std::vector<std::uint8_t>& bytes, bool keepBrep)
{
    auto file = JtFile::open(source, error);
    if (!file)
        return false;
    if (file->bigEndian()) {
        error = "big-endian JT files are not updated in place";
        return false;
    }
    const int major = file->major(), minor = file->minor();
    const bool addingPmi =
        added && (added->numAssociatedEntities(JtkPMI_ENTITY) > 0 || added->numPMIAttrAssociations() > 0);
    if (major >= 9 && addingPmi) {
        error = "new PMI is not added to JT " + std::to_string(major) + " files in place";
        return false;
    }
    const TocEntry* lsgEntry = file->find(file->lsgId());
    std::vector<std::uint8_t> elements;
    Lsg lsg;
    std::size_t end = 0;
    if (!file->segmentData(*lsgEntry, elements, error) || !readLsg(elements, false, lsg, error, major, minor))
        return false;
    if (!atomsEnd(elements, end)) {
        error = "broken scene graph: no end of the property atoms";
        return false;
    }
    std::int32_t nextId = 0;
    for (const auto& [id, n] : lsg.nodes)
        nextId = std::max(nextId, id);
    for (const auto& [id, a] : lsg.attributes)
        nextId = std::max(nextId, id);
    for (const auto& [id, a] : lsg.atoms)
        nextId = std::max(nextId, id);
    ++nextId;

    ByteWriter atoms;
    std::map<std::string, std::int32_t> texts;
    auto text = [&](const std::string& s) {
        auto it = texts.find(s);
        if (it != texts.end())
            return it->second;
        appendStringAtom(atoms, nextId, s, major);
        texts[s] = nextId;
        return nextId++;
    };
    auto table = lsg.properties;
    // Without the exact geometry, no property loads it.
    std::set<Guid> dropped;
    if (!keepBrep)
        for (const auto& e : file->toc())
            if (exactGeometry(e))
                dropped.insert(e.id);
    if (!dropped.empty())
        for (auto& [node, pairs] : table)
            pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                       [&](const std::pair<std::int32_t, std::int32_t>& p) {
                                           auto a = lsg.atoms.find(p.second);
                                           return a != lsg.atoms.end() &&
                                               a->second.kind == AtomKind::LateLoaded &&
                                               dropped.count(a->second.segment);
                                       }),
                        pairs.end());
    for (const NodeEdit& edit : edits) {
        if (!lsg.nodes.count(edit.id))
            continue;  // not a node of this file
        auto& pairs = table[edit.id];
        // A key already holding that text, or a typed (number or date) value the document only
        // shows as text, stays as it is.
        std::map<std::string, const LsgAtom*> current;
        for (const auto& [k, v] : pairs) {
            auto ka = lsg.atoms.find(k), va = lsg.atoms.find(v);
            if (ka != lsg.atoms.end() && va != lsg.atoms.end() && ka->second.kind == AtomKind::String)
                current[ka->second.text] = &va->second;
        }
        std::vector<std::pair<std::string, std::string>> changes;
        for (const auto& [k, v] : edit.set) {
            auto it = current.find(k);
            if (it == current.end() || (it->second->kind == AtomKind::String && it->second->text != v))
                changes.emplace_back(k, v);
        }
        std::set<std::string> drop(edit.remove.begin(), edit.remove.end());
        for (const auto& [k, v] : changes)
            drop.insert(k);
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                   [&](const std::pair<std::int32_t, std::int32_t>& p) {
                                       auto a = lsg.atoms.find(p.first);
                                       return a != lsg.atoms.end() && a->second.kind == AtomKind::String &&
                                              drop.count(a->second.text);
                                   }),
                    pairs.end());
        for (const auto& [k, v] : changes)
            pairs.emplace_back(text(k), text(v));
    }

    // New PMI joins the root's: one PMI segment per node.
    Guid replaced;
    bool replacing = false;
    TocEntry pmiEntry;
    std::vector<std::uint8_t> pmiBody;
    if (addingPmi) {
        const std::int32_t rootId = lsg.nodeOrder.front();
        JtkHandle<JtkPart> merged(JtkEntityFactory::createPart("pmi"));
        if (const LsgAtom* old = lsg.lateLoaded(rootId, "JT_LLPROP_PMI"))
            if (const TocEntry* e = file->find(old->segment)) {
                std::vector<std::uint8_t> bytes;
                std::string why;
                if (!file->segmentData(*e, bytes, why) || !readPMIManager(bytes, false, *merged.get(), why)) {
                    error = "the source's PMI cannot be joined with the new PMI: " + why;
                    return false;
                }
                replaced = e->id;
                replacing = true;
            }
        for (int i = 0; i < added->numAssociatedEntities(JtkPMI_ENTITY); ++i)
            merged->addAssociatedEntity(dynamic_cast<JtkRefCounted*>(added->getAssociatedEntity(JtkPMI_ENTITY, i)));
        for (int i = 0; i < added->numPMIAttrAssociations(); ++i) {
            JtkPMIAttrAssociation a;
            added->init_PMIAttrAssociation(i, a);
            merged->addPMIAttrAssociation(a);
            added->fini_PMIAttrAssociation(a);
        }
        pmiSegmentBody(*merged.get(), pmiBody);
        // A segment id the file does not use yet.
        pmiEntry.id = file->lsgId();
        for (std::uint32_t n = 1; file->find(pmiEntry.id); ++n)
            for (int i = 0; i < 4; ++i)
                pmiEntry.id.b[12 + i] = static_cast<std::uint8_t>(file->lsgId().b[12 + i] ^ (n >> (8 * i)));
        pmiEntry.attributes = static_cast<std::uint32_t>(SegPMI) << 24;
        pmiEntry.length = static_cast<std::int32_t>(24 + pmiBody.size());
        auto& pairs = table[rootId];
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                   [&](const std::pair<std::int32_t, std::int32_t>& p) {
                                       auto a = lsg.atoms.find(p.first);
                                       return a != lsg.atoms.end() && a->second.kind == AtomKind::String &&
                                              a->second.text == "JT_LLPROP_PMI";
                                   }),
                    pairs.end());
        const std::int32_t late = nextId++;
        appendLateLoadedAtom(atoms, late, pmiEntry.id, SegPMI);
        pairs.emplace_back(text("JT_LLPROP_PMI"), late);
    }

    ByteWriter out;
    out.raw(elements.data(), end);
    out.raw(atoms.bytes().data(), atoms.size());
    ByteReader marker(elements.data() + end, elements.size() - end);
    const std::size_t markerSize = 4 + static_cast<std::size_t>(marker.count(1));
    out.raw(elements.data() + end, markerSize);  // the end-of-elements marker
    ByteReader version(elements.data() + end + markerSize, 2);
    appendPropertyTable(out, version.i16(), table);
    const std::vector<std::uint8_t> lsgBody = lsgSegmentBody(out.bytes());

    // From JT 10 on the offsets of the table of contents and of the segments are 64 bits wide.
    const bool wide = major >= 10;
    auto offsetField = [&](ByteWriter& w, std::int64_t offset) {
        w.i32(static_cast<std::int32_t>(offset));
        if (wide)
            w.i32(static_cast<std::int32_t>(offset >> 32));
    };
    const auto& src = file->bytes();
    ByteWriter w;
    w.raw(src.data(), 80);  // the source's version text
    w.u8(0);
    w.i32(0);
    const std::int32_t tocOffset = 80 + 1 + 4 + (wide ? 8 : 4) + 16;
    offsetField(w, tocOffset);
    w.guid(file->lsgId());
    std::vector<TocEntry> toc;
    for (const auto& e : file->toc())
        if ((!replacing || e.id != replaced) && !dropped.count(e.id))
            toc.push_back(e);
    if (!pmiBody.empty())
        toc.push_back(pmiEntry);
    w.i32(static_cast<std::int32_t>(toc.size()));
    std::int64_t offset = tocOffset + 4 + (wide ? 32 : 28) * static_cast<std::int64_t>(toc.size());
    auto lengthOf = [&](const TocEntry& e) {
        return e.id == file->lsgId() ? static_cast<std::int64_t>(24 + lsgBody.size()) : std::int64_t(e.length);
    };
    for (const auto& e : toc) {
        w.guid(e.id);
        offsetField(w, offset);
        w.i32(static_cast<std::int32_t>(lengthOf(e)));
        w.u32(e.attributes);
        offset += lengthOf(e);
    }
    if (offset > 0x7fffffff) {
        error = "model too large for one JT file";
        return false;
    }
    for (const auto& e : toc) {
        if (e.id == file->lsgId()) {
            w.guid(e.id);
            w.i32(SegLSG);
            w.i32(static_cast<std::int32_t>(lengthOf(e)));
            w.raw(lsgBody.data(), lsgBody.size());
        } else if (!pmiBody.empty() && e.id == pmiEntry.id) {
            w.guid(e.id);
            w.i32(SegPMI);
            w.i32(e.length);
            w.raw(pmiBody.data(), pmiBody.size());
        } else {
            w.raw(src.data() + e.offset, static_cast<std::size_t>(e.length));
        }
    }
    bytes = std::move(w.bytes());
    return true;
}

} // namespace bvxjt::detail
