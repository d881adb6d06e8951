#include "jtkit/reader/Model.h"

#include "jtkit/JtkBrep.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "jtkit/reader/BrepSegment.h"
#include "jtkit/reader/JtFile.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/reader/TriStripSet9.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace bvxjt::detail {

namespace {

const int kMaxDepth = 256;
const int kMaxPartitionDepth = 8;
// Largest inflated meta data and PMI segment.
const std::size_t kMaxMetaData = std::size_t(16) << 20;
const std::size_t kMaxPmi = std::size_t(64) << 20;
// The meta data (and, apart, the PMI) that all nodes of a file are given together, counted
// per node: this much, plus this many times the file's own size.
const std::uint64_t kSharedBudget = std::uint64_t(8) << 20;
const std::uint64_t kSharedBudgetPerByte = 16;

// Segments that several nodes name (meta data, PMI): each is inflated once, and what the
// nodes are given altogether stays within a budget, so that one small segment that inflates
// to much is neither inflated again for every node of a large tree nor given to all of them.
class SegmentShare {
public:
    SegmentShare(std::shared_ptr<const JtFile> f, std::size_t segmentLimit, const char* what)
        : file(std::move(f)), limit(segmentLimit), kind(what),
          budget(kSharedBudget + kSharedBudgetPerByte * file->bytes().size()), total(budget)
    {
    }

    // One more node will ask for the segment: its bytes are kept until the last one has.
    void expect(const Guid& id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++entries[id].users;
    }

    // The segment's bytes for one node; null with a message when it is broken.
    std::shared_ptr<const std::vector<std::uint8_t>> take(const TocEntry& e, std::string& error)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Entry& entry = entries[e.id];
        if (!entry.read) {
            entry.read = true;
            auto bytes = std::make_shared<std::vector<std::uint8_t>>();
            if (file->segmentData(e, *bytes, entry.error, limit))
                entry.bytes = std::move(bytes);
        }
        const std::shared_ptr<const std::vector<std::uint8_t>> bytes = entry.bytes;
        if (!bytes)
            error = entry.error;
        if (entry.users > 0 && --entry.users == 0)
            entries.erase(e.id);
        return bytes;
    }

    // Counts what a node was given; false with a message once the nodes were given more than
    // the budget.
    bool spend(std::uint64_t bytes, std::string& error)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (bytes > budget) {
            budget = 0;
            error = std::string("the ") + kind + " of the model inflates to more than " +
                    std::to_string(total >> 20) + " MB";
            return false;
        }
        budget -= bytes;
        return true;
    }

private:
    struct Entry {
        int users = 0;
        bool read = false;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::string error;
    };
    std::shared_ptr<const JtFile> file;
    std::size_t limit;
    const char* kind;
    std::uint64_t budget, total;
    std::mutex mutex;
    std::map<Guid, Entry> entries;
};

// What one import shares across the files its partitions name: each file is read once (the
// partitions that name it again share its structure), and a file that names a file it is
// read from ends the import.
struct ImportContext {
    ~ImportContext()
    {
        for (auto& [path, root] : files)
            if (root)
                root->unref();
    }
    std::map<std::string, JtkHierarchy*> files;  // canonical path -> its root (a count held), null if unread
    std::vector<std::string> chain;              // canonical paths being read, outermost first
    std::string fatal;                           // why the whole import fails
};

JtkHierarchy* importParsed(std::shared_ptr<JtFile> file, const ImportOptions& options, std::string& error,
                           ImportContext& context);
JtkHierarchy* importPath(const std::string& path, const ImportOptions& options, std::string& error,
                         ImportContext& context)
{
    return importParsed(JtFile::open(path, error), options, error, context);
}

// The canonical form of a file's path, or the path as given when it does not resolve.
std::string canonicalPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : p.string();
}

bool isGroupLike(NodeKind k)
{
    switch (k) {
    case NodeKind::Group: case NodeKind::Partition: case NodeKind::MetaData: case NodeKind::LOD:
    case NodeKind::RangeLOD: case NodeKind::Switch: case NodeKind::Base:
        return true;
    default:
        return false;
    }
}

bool isShape(NodeKind k)
{
    return k == NodeKind::TriStripShape || k == NodeKind::PolylineShape || k == NodeKind::OtherShape;
}

// "conrod.asm;17;0:" -> "conrod.asm"
std::string stripOccurrence(std::string name)
{
    if (name.empty() || name.back() != ':')
        return name;
    const auto second = name.rfind(';');
    if (second == std::string::npos || second == 0)
        return name;
    const auto first = name.rfind(';', second - 1);
    if (first == std::string::npos)
        return name;
    auto digits = [&](std::size_t from, std::size_t to) {
        if (from >= to)
            return false;
        for (auto i = from; i < to; ++i)
            if (!std::isdigit(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    };
    if (!digits(first + 1, second) || !digits(second + 1, name.size() - 1))
        return name;
    return name.substr(0, first);
}

int unitCode(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::pair<const char*, int> kUnits[] = {
        {"micrometer", 1}, {"millimeter", 2}, {"centimeter", 3}, {"decimeter", 4}, {"meter", 5},
        {"kilometer", 6}, {"inch", 7}, {"inches", 7}, {"feet", 8}, {"foot", 8}, {"yard", 9}, {"mile", 10},
        {"mil", 11}};
    for (const auto& [name, code] : kUnits) {
        const std::string n(name);
        if (text == n || text == n + "s")
            return code;
    }
    return 0;
}

class ShapeSegmentLoader : public ShapeLoader {
public:
    ShapeSegmentLoader(std::shared_ptr<const JtFile> f, TocEntry e) : file(std::move(f)), entry(e) {}
    bool load(JtkShape& shape, std::string& error) override
    {
        std::vector<std::uint8_t> bytes;
        if (!file->segmentData(entry, bytes, error))
            return false;
        if (entry.type() < SegShape || entry.type() > SegShapeLOD9) {
            error = "shape data refers to a segment that holds no shape";
            return false;
        }
        if (file->major() >= 9)
            return decodeShapeSegment9(bytes, file->bigEndian(), file->major(), shape, error);
        return decodeShapeSegment(bytes, file->bigEndian(), shape, error);
    }
private:
    std::shared_ptr<const JtFile> file;
    TocEntry entry;
};

// The decoded JT B-rep segments of one file: a segment that several parts name is inflated
// and decoded once.
class BrepShare {
public:
    explicit BrepShare(std::shared_ptr<const JtFile> f) : file(std::move(f)) { }
    JtkBrep* get(const TocEntry& e, std::string& error)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Entry& entry = entries[e.id];
        if (!entry.read) {
            entry.read = true;
            std::vector<std::uint8_t> bytes;
            BrepResult result;
            bool inflated = false;
            if (file->segmentData(e, bytes, entry.error, JtFile::kMaxInflated, &inflated) &&
                decodeBrepSegment(bytes, file->bigEndian(), file->major(), result, entry.error, inflated)) {
                entry.brep =
                    JtkHandle<JtkBrep>(new JtkBrep(std::move(result.faces), std::move(result.edges)));
            }
        }
        if (!entry.brep)
            error = entry.error;
        return entry.brep.get();
    }

private:
    struct Entry {
        bool read = false;
        JtkHandle<JtkBrep> brep;
        std::string error;
    };
    std::shared_ptr<const JtFile> file;
    std::mutex mutex;
    std::map<Guid, Entry> entries;
};

class BrepSegmentLoader : public BrepLoader {
public:
    BrepSegmentLoader(std::shared_ptr<BrepShare> s, TocEntry e) : share(std::move(s)), entry(e) { }
    JtkBrep* load(std::string& error) override { return share->get(entry, error); }

private:
    std::shared_ptr<BrepShare> share;
    TocEntry entry;
};

class PMISegmentLoader : public NodeLoader {
public:
    PMISegmentLoader(std::shared_ptr<const JtFile> f, std::shared_ptr<SegmentShare> s, TocEntry e)
        : file(std::move(f)), share(std::move(s)), entry(e)
    {
        share->expect(entry.id);
    }
    void load(JtkHierarchy& node) override
    {
        std::string error;
        const auto bytes = share->take(entry, error);
        if (!bytes || !share->spend(bytes->size(), error) ||
            !readPMIManager(*bytes, file->bigEndian(), node, error, file->major(), file->minor()))
            node.setPMIError(error);
    }
private:
    std::shared_ptr<const JtFile> file;
    std::shared_ptr<SegmentShare> share;
    TocEntry entry;
};

class Builder {
public:
    Builder(std::shared_ptr<const JtFile> f, const Lsg& l, const ImportOptions& o, ImportContext& c) :
        file(std::move(f)), lsg(l), options(o), context(c), metaData(file, kMaxMetaData, "meta data"),
        pmiShare(std::make_shared<SegmentShare>(file, kMaxPmi, "PMI")),
        brepShare(std::make_shared<BrepShare>(file))
    {
        // Every node that names a meta data segment, so that a shared one is inflated once.
        for (const auto& [id, n] : lsg.nodes)
            if (const LsgAtom* meta = lsg.lateLoaded(id, "JT_LLPROP_METADATA"))
                metaData.expect(meta->segment);
    }

    ~Builder()
    {
        for (auto& [id, node] : built)
            if (node)
                node->unref();
    }

    JtkHierarchy* root(std::string& error)
    {
        JtkHierarchy* r = build(lsg.nodeOrder.front(), 0, true);
        if (!context.fatal.empty()) {
            error = context.fatal;
            return nullptr;
        }
        if (!r) {
            error = firstError.empty() ? "the scene graph has no product structure" : firstError;
            return nullptr;
        }
        assignUnits(r);
        r->ref();  // survives the builder; handed on with count 0
        return r;
    }

private:
    const LsgNode* node(std::int32_t id) const
    {
        auto it = lsg.nodes.find(id);
        return it == lsg.nodes.end() ? nullptr : &it->second;
    }

    const LsgAttribute* attribute(const LsgNode& n, AttrKind kind) const
    {
        for (auto a : n.attributes) {
            auto it = lsg.attributes.find(a);
            if (it != lsg.attributes.end() && it->second.kind == kind)
                return &it->second;
        }
        return nullptr;
    }

    static JtkMaterial* makeMaterial(const LsgAttribute& a)
    {
        auto* m = new JtkMaterial;
        m->setAmbientColor(a.colours[0]);
        m->setDiffuseColor(a.colours[1]);
        m->setSpecularColor(a.colours[2]);
        m->setEmissionColor(a.colours[3]);
        m->setShininess(a.shininess);
        return m;
    }

    void fillCommon(JtkHierarchy& h, const LsgNode& n)
    {
        h.setId(n.id);
        std::string name = stripOccurrence(lsg.text(n.id, "JT_PROP_NAME"));
        if (name.empty())
            name = lsg.text(n.id, "Name::");
        h.setName(name);
        h.setJtFileName(file->path());
        if (const auto* m = attribute(n, AttrKind::Material))
            h.setMaterial(makeMaterial(*m));
        if (const auto* t = attribute(n, AttrKind::Transform))
            h.setTransform(new JtkTransform(t->matrix));
        if (const int u = unitCode(lsg.text(n.id, "JT_PROP_MEASUREMENT_UNITS")))
            unitOf[&h] = u;
        addProperties(h, n.id);
        // PMI is read in the layout of the file's version when it is first asked for.
        if (options.pmiOption != 0)
            if (const LsgAtom* pmi = lsg.lateLoaded(n.id, "JT_LLPROP_PMI"))
                if (const TocEntry* e = file->find(pmi->segment))
                    h.setPMILoader(std::make_unique<PMISegmentLoader>(file, pmiShare, *e));
        if (const LsgAtom* meta = context.fatal.empty() ? lsg.lateLoaded(n.id, "JT_LLPROP_METADATA") : nullptr)
            if (const TocEntry* e = file->find(meta->segment)) {
                std::string why;
                std::size_t used = 0;
                // Broken meta data loses only those properties; more than the budget ends the
                // import.
                if (const auto bytes = metaData.take(*e, why)) {
                    readPropertyProxy(*bytes, file->bigEndian(), h, why, &used, file->major());
                    if (!metaData.spend(used, why) && context.fatal.empty())
                        context.fatal = why;
                }
            }
    }

    void addProperties(JtkHierarchy& h, std::int32_t id)
    {
        auto it = lsg.properties.find(id);
        if (it == lsg.properties.end())
            return;
        for (const auto& [k, v] : it->second) {
            auto ka = lsg.atoms.find(k), va = lsg.atoms.find(v);
            if (ka == lsg.atoms.end() || va == lsg.atoms.end() || ka->second.kind != AtomKind::String ||
                ka->second.text.empty())
                continue;  // dangling or non-text key
            const std::string& key = ka->second.text;
            const LsgAtom& val = va->second;
            JtkProperty* p = nullptr;
            switch (val.kind) {
            case AtomKind::String: p = new JtkProperty(key, val.text); break;
            case AtomKind::Integer: p = new JtkProperty(key, static_cast<int>(val.intValue)); break;
            case AtomKind::Float: p = new JtkProperty(key, static_cast<double>(val.floatValue)); break;
            case AtomKind::Date: p = new JtkProperty(key, val.date); break;
            default: continue;
            }
            p->setFlag(key.compare(0, 3, "JT_") == 0 ? 1 : 0);
            p->ref();
            h.addProperty(p);
            p->unref();
        }
    }

    // Keeps one count of a new object until the builder ends.
    template <class T>
    T* keep(std::int32_t id, T* obj)
    {
        obj->ref();
        built[id] = obj;
        return obj;
    }

    JtkHierarchy* build(std::int32_t id, int depth, bool isRoot = false)
    {
        if (depth > kMaxDepth) {
            note("scene graph nested too deeply");
            return nullptr;
        }
        if (!context.fatal.empty())
            return nullptr;  // the import ends anyway
        auto done = built.find(id);
        if (done != built.end())
            return done->second;  // shared node (several instances), or null for a cycle
        const LsgNode* n = node(id);
        if (!n || isShape(n->kind))
            return nullptr;
        built[id] = nullptr;  // in progress: a reference back to it is a cycle
        JtkHierarchy* h = nullptr;
        if (n->kind == NodeKind::Instance) {
            auto* inst = new JtkInstance;
            keep(id, inst);
            if (!n->children.empty())
                if (JtkHierarchy* original = build(n->children.front(), depth + 1))
                    inst->setOriginal(original);
            h = inst;
        } else if (n->kind == NodeKind::Part) {
            auto* part = keep(id, new JtkPart);
            fillPart(*part, *n);
            h = part;
        } else {
            auto* a = keep(id, new JtkAssembly);
            for (auto c : n->children)
                if (JtkHierarchy* child = build(c, depth + 1))
                    a->addChild(child);
            if (n->kind == NodeKind::Partition && n->children.empty() && !isRoot)
                attachPartitionFile(*a, *n);
            h = a;
        }
        fillCommon(*h, *n);
        return h;
    }

    void note(const std::string& message)
    {
        if (firstError.empty())
            firstError = message;
    }

    // A partition naming another file: that file's structure becomes its child. The name
    // resolves against this file's folder; only relative names without "..", only regular
    // files, and only files inside the model's folder (a link is followed to where it ends) are
    // followed. A file that several partitions name is read once; one that names a
    // file it is read from (through other files) ends the import with a message.
    void attachPartitionFile(JtkAssembly& a, const LsgNode& n)
    {
        namespace fs = std::filesystem;
        if (n.fileName.empty() || !context.fatal.empty())
            return;
        const fs::path rel(n.fileName);
        if (rel.is_absolute() || rel.has_root_name())
            return;
        for (const auto& part : rel)
            if (part == "..")
                return;
        const fs::path full = fs::path(file->path()).parent_path() / rel;
        std::error_code ec;
        if (!fs::is_regular_file(full, ec) || fs::equivalent(full, file->path(), ec))
            return;
        const std::string key = canonicalPath(full.string());
        // Nothing outside the model's folder, also not through a link.
        const fs::path modelFolder = fs::path(context.chain.front()).parent_path();
        const fs::path under = fs::path(key).lexically_relative(modelFolder);
        if (under.empty() || *under.begin() == "..")
            return;
        const auto onChain = std::find(context.chain.begin(), context.chain.end(), key);
        if (onChain != context.chain.end()) {
            std::string cycle;
            for (auto it = onChain; it != context.chain.end(); ++it)
                cycle += fs::path(*it).filename().string() + " -> ";
            context.fatal = "the partition files name each other in a cycle (" + cycle +
                            fs::path(key).filename().string() + ")";
            return;
        }
        if (context.chain.size() > static_cast<std::size_t>(kMaxPartitionDepth))
            return;
        JtkHierarchy* sub = nullptr;
        const auto known = context.files.find(key);
        if (known != context.files.end()) {
            sub = known->second;
        } else {
            std::string error;
            sub = importPath(full.string(), options, error, context);
            if (sub)
                sub->ref();
            context.files.emplace(key, sub);
        }
        if (sub)
            a.addChild(sub);
    }

    // Shapes below a part: every child of its first LOD node is a level; shapes outside an LOD
    // node belong to level 0.
    void collect(std::int32_t id, int depth, int level, const LsgAttribute* material,
                 std::vector<std::vector<std::pair<std::int32_t, const LsgAttribute*>>>& levels, bool& lodSeen,
                 std::set<std::int32_t>& seen)
    {
        const LsgNode* n = node(id);
        if (!n || depth > kMaxDepth || !seen.insert(id).second)
            return;
        if (const auto* m = attribute(*n, AttrKind::Material))
            material = m;
        if (isShape(n->kind)) {
            if (levels.size() <= static_cast<std::size_t>(level))
                levels.resize(static_cast<std::size_t>(level) + 1);
            levels[static_cast<std::size_t>(level)].emplace_back(id, material);
            return;
        }
        if (!isGroupLike(n->kind))
            return;
        const bool lod = !lodSeen && (n->kind == NodeKind::RangeLOD || n->kind == NodeKind::LOD);
        if (lod)
            lodSeen = true;
        int index = 0;
        for (auto c : n->children)
            collect(c, depth + 1, lod ? index++ : level, material, levels, lodSeen, seen);
    }

    void fillPart(JtkPart& part, const LsgNode& n)
    {
        std::vector<std::vector<std::pair<std::int32_t, const LsgAttribute*>>> levels;
        bool lodSeen = false;
        std::set<std::int32_t> seen{n.id};
        for (auto c : n.children)
            collect(c, 1, 0, nullptr, levels, lodSeen, seen);
        bool boxSet = false;
        double lo[3], hi[3];
        for (std::size_t level = 0; level < levels.size(); ++level) {
            for (const auto& [sid, material] : levels[level]) {
                const LsgNode& s = *node(sid);
                JtkShape* shape = s.kind == NodeKind::PolylineShape ? static_cast<JtkShape*>(new JtkLineStripSet)
                                                                    : new JtkTriStripSet;
                shape->ref();
                if (material)
                    shape->setMaterial(makeMaterial(*material));
                const LsgAtom* impl = lsg.lateLoaded(sid, "JT_LLPROP_SHAPEIMPL");
                const TocEntry* e = impl ? file->find(impl->segment) : nullptr;
                if (e && s.kind != NodeKind::OtherShape)
                    shape->setLoader(std::make_unique<ShapeSegmentLoader>(file, *e));
                part.addPolyShape(shape, static_cast<int>(std::min<std::size_t>(level, part.numPolyLODs())));
                shape->unref();
                if (level == 0 && s.hasBox) {
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = boxSet ? std::min<double>(lo[k], s.box[k]) : s.box[k];
                        hi[k] = boxSet ? std::max<double>(hi[k], s.box[k + 3]) : s.box[k + 3];
                    }
                    boxSet = true;
                }
            }
        }
        if (boxSet)
            part.setBBox(lo, hi);
        auto props = lsg.properties.find(n.id);
        if (props == lsg.properties.end())
            return;
        for (const auto& [k, v] : props->second) {
            auto va = lsg.atoms.find(v);
            if (va != lsg.atoms.end() && va->second.kind == AtomKind::LateLoaded)
                if (const TocEntry* e = file->find(va->second.segment))
                    // The format's own B-rep wins over an XT B-rep of the same part.
                    if (e->type() == SegBRep ||
                        (e->type() == SegXTBRep && part.brepSegmentType() != SegBRep)) {
                        part.setBrepSegmentType(e->type());
                        if (e->type() == SegBRep && file->major() >= 9)
                            part.setBrepLoader(std::make_unique<BrepSegmentLoader>(brepShare, *e));
                    }
        }
    }

    // Nodes without a unit of their own take their parent's; the root takes the first unit
    // found below it (breadth first), else metre.
    void assignUnits(JtkHierarchy* root)
    {
        int rootUnit = 0;
        std::deque<JtkHierarchy*> queue{root};
        std::set<JtkHierarchy*> seen;
        while (!queue.empty() && !rootUnit) {
            JtkHierarchy* h = queue.front();
            queue.pop_front();
            if (!seen.insert(h).second)
                continue;
            auto it = unitOf.find(h);
            if (it != unitOf.end())
                rootUnit = it->second;
            for (int i = 0; i < h->numChildren(); ++i)
                queue.push_back(h->getChild(i));
            if (auto* inst = dynamic_cast<JtkInstance*>(h))
                if (inst->getOriginal())
                    queue.push_back(inst->getOriginal());
        }
        std::set<JtkHierarchy*> done;
        propagate(root, rootUnit ? rootUnit : 5, done, 0);
    }

    void propagate(JtkHierarchy* h, int inherited, std::set<JtkHierarchy*>& done, int depth)
    {
        if (!h || depth > kMaxDepth || !done.insert(h).second)
            return;
        std::string nodeFile;
        if (!h->getJtFileName(nodeFile) || nodeFile != file->path())
            return;  // a partition file's nodes keep the units their own import gave them
        auto it = unitOf.find(h);
        const int unit = it != unitOf.end() ? it->second : inherited;
        h->setUnits(unit);
        for (int i = 0; i < h->numChildren(); ++i)
            propagate(h->getChild(i), unit, done, depth + 1);
        if (auto* inst = dynamic_cast<JtkInstance*>(h))
            propagate(inst->getOriginal(), unit, done, depth + 1);
    }

    std::shared_ptr<const JtFile> file;
    const Lsg& lsg;
    ImportOptions options;
    ImportContext& context;
    SegmentShare metaData;
    std::shared_ptr<SegmentShare> pmiShare;
    std::shared_ptr<BrepShare> brepShare;
    std::map<std::int32_t, JtkHierarchy*> built;
    std::map<const JtkHierarchy*, int> unitOf;
    std::string firstError;
};

JtkHierarchy* importParsed(std::shared_ptr<JtFile> file, const ImportOptions& options, std::string& error,
                           ImportContext& context)
{
    if (!file)
        return nullptr;
    std::vector<std::uint8_t> bytes;
    if (!file->segmentData(*file->find(file->lsgId()), bytes, error))
        return nullptr;
    Lsg lsg;
    if (!readLsg(bytes, file->bigEndian(), lsg, error, file->major(), file->minor()))
        return nullptr;
    JtkHierarchy* root = nullptr;
    context.chain.push_back(canonicalPath(file->path()));
    {
        Builder builder(file, lsg, options, context);
        root = builder.root(error);
    }
    context.chain.pop_back();
    if (root)
        root->unrefNoDelete();
    return root;
}

} // namespace

JtkHierarchy* importJtFile(const std::string& path, const ImportOptions& options, std::string& error)
{
    ImportContext context;
    return importPath(path, options, error, context);
}

JtkHierarchy* importJtBytes(std::vector<std::uint8_t> bytes, const std::string& path, const ImportOptions& options,
                            std::string& error)
{
    ImportContext context;
    return importParsed(JtFile::parse(std::move(bytes), path, error), options, error, context);
}

} // namespace bvxjt::detail
