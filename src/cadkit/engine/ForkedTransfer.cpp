#include "cadkit/engine/ForkedTransfer.h"

#include "cadkit/engine/Engine.h"
#include "cadkit/engine/Shapes.h"
#include "cadkit/engine/Wire.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <Bnd_Box.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_Static.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <STEPControl_ActorRead.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_GeomRepContextAndGlobUnitAssCtxAndGlobUncertaintyAssCtx.hxx>
#include <StepGeom_GeometricRepresentationContextAndGlobalUnitAssignedContext.hxx>
#include <StepGeom_Placement.hxx>
#include <StepRepr_CharacterizedDefinition.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepRepr_RepresentationContext.hxx>
#include <StepRepr_RepresentationItem.hxx>
#include <StepRepr_RepresentedDefinition.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepShape_ShapeRepresentation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_HShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <TransferBRep_ShapeBinder.hxx>
#include <Transfer_SimpleBinderOfTransient.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace bvxcad::engine {
namespace {

std::atomic<int> g_workers{1};
std::atomic<int> g_lastWorkers{0};
std::atomic<int> g_lastMeshed{0};

// Below these a file's transfer is short next to starting the workers and handing back (a
// file of many small parts gains from about 4 MB).
constexpr std::uintmax_t kMinBytes = 4u << 20;
constexpr std::size_t kMinParts = 2;
constexpr std::uint32_t kMagic = 0x42565854; // "BVXT"
// A worker's exit code when its share of the memory ran out.
constexpr int kOutOfMemoryExit = 3;

// At most this many workers (the slots of their boxes below).
constexpr std::size_t kMaxWorkers = 256;

// Shared between the reader and its workers: the next representation to take, how many are
// transferred and meshed; for a compound's solids the box of each worker's solids, posted once
// transferred, which all of them wait for (`expected` is set once every worker is started) to
// mesh on the box of the whole. `failed`: a worker met what the hand-back does not carry.
struct Counters {
    std::atomic<std::uint32_t> next{0};
    std::atomic<std::uint32_t> done{0};
    std::atomic<std::uint32_t> meshed{0};
    std::atomic<std::uint32_t> posted{0};
    std::atomic<std::uint32_t> expected{0};
    std::atomic<std::uint32_t> failed{0};
    Bnd_Box boxes[kMaxWorkers];
    // How far each worker is through transferring or meshing its current part, in thousandths:
    // a large part moves the bar (and keeps the reader alive) while it is transferred and meshed.
    std::atomic<std::uint32_t> partly[kMaxWorkers] = {};
};

// The transfer's or the mesher's progress on one part into a worker's slot.
class SlotIndicator : public Message_ProgressIndicator {
public:
    explicit SlotIndicator(std::atomic<std::uint32_t>& slot) : m_slot(slot) { }
    void Show(const Message_ProgressScope&, const Standard_Boolean) override
    {
        m_slot.store(std::uint32_t(std::clamp(GetPosition(), 0.0, 1.0) * 1000.0));
    }

private:
    std::atomic<std::uint32_t>& m_slot;
};
static_assert(std::is_trivially_copyable_v<Bnd_Box>, "boxes are handed between processes as bytes");

// A context that states its units (else the transfer keeps the units of the representation
// transferred before).
bool statesUnits(const Handle(StepShape_ShapeRepresentation) & rep)
{
    const Handle(StepRepr_RepresentationContext) ctx = rep->ContextOfItems();
    return !ctx.IsNull() &&
        (ctx->IsKind(STANDARD_TYPE(StepGeom_GeometricRepresentationContextAndGlobalUnitAssignedContext)) ||
         ctx->IsKind(STANDARD_TYPE(StepGeom_GeomRepContextAndGlobUnitAssCtxAndGlobUncertaintyAssCtx)));
}

// How many representations hold an item.
int holdersOf(const Handle(StepRepr_RepresentationItem) & item, const Interface_Graph& graph)
{
    int holders = 0;
    for (Interface_EntityIterator s = graph.Sharings(item); s.More(); s.Next())
        holders += s.Value()->IsKind(STANDARD_TYPE(StepRepr_Representation));
    return holders;
}

// What the workers share out: leaf part representations, or the solids of a file's one part.
struct Shares {
    std::vector<Handle(Standard_Transient)> units;
    // For solids: the representation whose units and precision their transfer takes, as when
    // the reader's transfer of it meets them.
    Handle(StepShape_ShapeRepresentation) holder;
};

// The representations of leaf part definitions (parts placed in an assembly, holding no parts)
// whose transfer does not depend on what was transferred before: their items belong to them
// alone (but for placements) and their context states its units. When the file has fewer than
// two of them but one part definition's shape (a flat compound), its solids instead: each held
// by that representation alone, beside nothing but placements.
Shares shares(const Handle(Interface_InterfaceModel) & model, const Interface_Graph& graph)
{
    Shares out;
    NCollection_Map<Handle(Standard_Transient)> seen;
    // The shapes of part definitions that are not assemblies.
    std::vector<Handle(StepShape_ShapeRepresentation)> parts;
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        const Handle(StepShape_ShapeDefinitionRepresentation) sdr =
            Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(model->Value(i));
        if (sdr.IsNull())
            continue;
        const Handle(StepShape_ShapeRepresentation) rep =
            Handle(StepShape_ShapeRepresentation)::DownCast(sdr->UsedRepresentation());
        const Handle(StepRepr_ProductDefinitionShape) pds =
            Handle(StepRepr_ProductDefinitionShape)::DownCast(sdr->Definition().PropertyDefinition());
        if (rep.IsNull() || pds.IsNull() || seen.Contains(rep))
            continue;
        const Handle(StepBasic_ProductDefinition) pd = pds->Definition().ProductDefinition();
        if (pd.IsNull())
            continue;
        bool component = false, assembly = false;
        for (Interface_EntityIterator s = graph.Sharings(pd); s.More(); s.Next()) {
            const Handle(StepRepr_NextAssemblyUsageOccurrence) nauo =
                Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(s.Value());
            if (nauo.IsNull())
                continue;
            component |= nauo->RelatedProductDefinition() == pd;
            assembly |= nauo->RelatingProductDefinition() == pd;
        }
        if (assembly)
            continue;
        seen.Add(rep);
        parts.push_back(rep);
        if (!component || !statesUnits(rep))
            continue;
        bool own = rep->NbItems() > 0;
        for (Standard_Integer k = 1; own && k <= rep->NbItems(); ++k) {
            const Handle(StepRepr_RepresentationItem) item = rep->ItemsValue(k);
            // A placement (the representation's axes, often one for all) makes no shape.
            if (item.IsNull() || item->IsKind(STANDARD_TYPE(StepGeom_Placement)))
                continue;
            own = holdersOf(item, graph) == 1;
        }
        if (own)
            out.units.push_back(rep);
    }
    if (out.units.size() >= kMinParts || parts.size() != 1 || !statesUnits(parts[0]))
        return out;
    out.units.clear();
    const Handle(StepShape_ShapeRepresentation) rep = parts[0];
    for (Standard_Integer k = 1; k <= rep->NbItems(); ++k) {
        const Handle(StepRepr_RepresentationItem) item = rep->ItemsValue(k);
        if (item.IsNull() || item->IsKind(STANDARD_TYPE(StepGeom_Placement)))
            continue;
        // Solids only: a solid's transfer and healing is its own (a surface model's is not, in a
        // non-manifold reading).
        if (!item->IsKind(STANDARD_TYPE(StepShape_ManifoldSolidBrep)) || holdersOf(item, graph) != 1) {
            out.units.clear();
            return out;
        }
        out.units.push_back(item);
    }
    out.holder = rep;
    return out;
}

// Whether the transfer's settings make each representation's transfer its own: products read,
// every representation taken, no non-manifold reading (which carries state from one
// representation to the product that holds it).
bool settingsAllowSharing()
{
    const char* mode = Interface_Static::CVal("read.step.product.mode");
    return mode && std::strcmp(mode, "ON") == 0 && Interface_Static::IVal("read.step.nonmanifold") == 0 &&
        Interface_Static::IVal("read.step.shape.repr") == 1 &&
        Interface_Static::IVal("read.step.assembly.level") <= 2;
}

// The hand-back: a header, a group per representation (or solid) with its entries (the entity
// numbers bound, in binding order) and the light healing's tolerances, then the shapes as
// binary B-rep: one compound of the entries' results, the lightly healed solids and the fully
// healed ones, in that order.
struct Header {
    std::uint32_t ok = 0;
    std::int32_t repairs = 0;
    std::uint32_t groups = 0, entries = 0, light = 0, full = 0;
    std::uint32_t meshed = 0; // the groups' own shapes carry their meshes
};
struct Group {
    std::uint32_t rep = 0, first = 0, count = 0; // entries first .. first + count - 1
    std::int32_t self = -1;                      // the entry of the representation (or solid) itself
    std::uint32_t trouble = 0;                   // the mesher met trouble on it
};

void putHeader(wire::Buffer& out, const Header& h)
{
    out.put<std::uint32_t>(kMagic);
    out.put(h.ok);
    out.put(h.repairs);
    out.put(h.groups);
    out.put(h.entries);
    out.put(h.light);
    out.put(h.full);
    out.put(h.meshed);
}

bool getHeader(wire::Cursor& in, Header& h)
{
    if (in.get<std::uint32_t>() != kMagic)
        return false;
    h.ok = in.get<std::uint32_t>();
    h.repairs = in.get<std::int32_t>();
    h.groups = in.get<std::uint32_t>();
    h.entries = in.get<std::uint32_t>();
    h.light = in.get<std::uint32_t>();
    h.full = in.get<std::uint32_t>();
    h.meshed = in.get<std::uint32_t>();
    return in.ok();
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    std::size_t at = 0;
    while (at < size) {
        const ssize_t n = ::write(fd, data + at, size - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += std::size_t(n);
    }
    return true;
}

// A stream buffer that writes through to a file descriptor; `failed` once a write did not.
class DescriptorOut : public std::streambuf {
public:
    explicit DescriptorOut(int fd) : m_fd(fd), m_buffer(1 << 20)
    {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    bool failed() const { return m_failed; }

protected:
    int_type overflow(int_type c) override
    {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        const std::size_t n = std::size_t(pptr() - pbase());
        if (n > 0 && !writeAll(m_fd, pbase(), n))
            m_failed = true;
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return m_failed ? -1 : 0;
    }

private:
    int m_fd;
    std::vector<char> m_buffer;
    bool m_failed = false;
};

// A stream buffer over bytes in memory, read in place.
class MemoryIn : public std::streambuf {
public:
    MemoryIn(const std::uint8_t* data, std::size_t size)
    {
        char* p = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(p, p, p + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        char* at = dir == std::ios_base::beg ? eback() + off
            : dir == std::ios_base::cur      ? gptr() + off
                                             : egptr() + off;
        if (at < eback() || at > egptr())
            return pos_type(off_type(-1));
        setg(eback(), at, egptr());
        return pos_type(at - eback());
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, mode);
    }
};

// The address space this process takes now, in bytes.
std::uint64_t addressSpace()
{
    unsigned long long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return std::uint64_t(pages) * std::uint64_t(::sysconf(_SC_PAGE_SIZE));
}

// The box of the whole compound once every worker posted its own (a worker that meets trouble
// posts a void one and marks the transfer failed); false when the transfer failed. The reader
// ends a worker that is gone before posting, and all others with it.
bool jointBox(Counters& counters, std::size_t slot, const Bnd_Box& own, bool failed, pid_t reader,
              Bnd_Box& all)
{
    counters.boxes[slot] = own;
    if (failed)
        counters.failed.store(1);
    counters.posted.fetch_add(1, std::memory_order_release);
    for (;;) {
        const std::uint32_t expected = counters.expected.load(std::memory_order_acquire);
        if (expected > 0 && counters.posted.load(std::memory_order_acquire) >= expected) {
            for (std::uint32_t k = 0; k < expected; ++k)
                all.Add(counters.boxes[k]);
            return counters.failed.load() == 0;
        }
        if (counters.failed.load() != 0)
            return false;
        if (::getppid() != reader)
            ::_exit(0);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// A worker: takes representations one after the other until none is left, meshes what it
// transferred when asked (`quality` 1-3), then writes what each entity it transferred became
// into `fd`. Never returns.
[[noreturn]] void work(const Handle(XSControl_WorkSession) & session, const Shares& shared,
                       Counters& counters, std::size_t slot, StepHealingRecord* record, int quality, int fd,
                       pid_t reader, rlim_t memory)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != reader)
        ::_exit(0);
    if (memory != RLIM_INFINITY) {
        const rlimit as{memory, memory};
        ::setrlimit(RLIMIT_AS, &as);
    }
    std::set_new_handler([] { ::_exit(kOutOfMemoryExit); });
    const bool compound = !shared.holder.IsNull();
    bool posted = false; // the box of a compound's solids
    Header h;
    wire::Buffer out;
    TopoDS_Compound shapes;
    try {
        const Handle(XSControl_TransferReader) tr = session->TransferReader();
        const Handle(Interface_InterfaceModel) model = session->Model();
        tr->BeginTransfer();
        const Handle(Transfer_TransientProcess) tp = tr->TransientProcess();
        // An exception goes up to the product being transferred, as in the reader's transfer;
        // here it sends the whole transfer back to the reader.
        tp->SetErrorHandle(Standard_False);
        const int repairsBefore = record ? record->repairs : 0;
        std::vector<Group> groups;
        if (compound) {
            // The units and precision the reader's transfer of the representation gives its items.
            const Handle(STEPControl_ActorRead) actor = Handle(STEPControl_ActorRead)::DownCast(tr->Actor());
            if (actor.IsNull())
                throw Standard_Failure("no STEP transfer");
            actor->PrepareUnits(shared.holder, tp);
        }
        for (std::uint32_t i; (i = counters.next.fetch_add(1)) < shared.units.size();) {
            const Standard_Integer before = tp->NbMapped();
            {
                Handle(SlotIndicator) indicator = new SlotIndicator(counters.partly[slot]);
                tr->TransferOne(shared.units[i], Standard_False, indicator->Start());
            }
            counters.partly[slot].store(0);
            Group g;
            g.rep = i;
            g.first = std::uint32_t(before + 1);
            g.count = std::uint32_t(tp->NbMapped() - before);
            groups.push_back(g);
            counters.done.fetch_add(1);
        }
        std::vector<std::int32_t> entries;
        std::vector<TopoDS_Shape> own(groups.size()); // each group's own shape
        BRep_Builder b;
        b.MakeCompound(shapes);
        for (std::size_t k = 0; k < groups.size(); ++k) {
            Group& g = groups[k];
            const std::uint32_t first = std::uint32_t(entries.size());
            for (std::uint32_t j = g.first; j < g.first + g.count; ++j) {
                const Handle(Transfer_Binder) binder = tp->MapItem(Standard_Integer(j));
                if (binder.IsNull())
                    continue;
                if (!binder->NextResult().IsNull())
                    throw Standard_Failure("a transfer result of several parts");
                if (binder->DynamicType() == STANDARD_TYPE(TransferBRep_ShapeBinder)) {
                    const TopoDS_Shape s = Handle(TransferBRep_ShapeBinder)::DownCast(binder)->Result();
                    if (s.IsNull())
                        throw Standard_Failure("an empty shape result");
                    const Handle(Standard_Transient) entity = tp->Mapped(Standard_Integer(j));
                    if (entity == shared.units[g.rep]) {
                        g.self = std::int32_t(entries.size() - first);
                        own[k] = s;
                    }
                    entries.push_back(model->Number(entity));
                    b.Add(shapes, s);
                    continue;
                }
                // The geometry the transfer keeps for curves it meets again: each worker makes
                // its own, equal to the reader's.
                const Handle(Transfer_SimpleBinderOfTransient) simple =
                    Handle(Transfer_SimpleBinderOfTransient)::DownCast(binder);
                if (!simple.IsNull() && !simple->Result().IsNull() &&
                    !simple->Result()->IsKind(STANDARD_TYPE(TopoDS_HShape)))
                    continue;
                throw Standard_Failure(binder->DynamicType()->Name());
            }
            g.first = first;
            g.count = std::uint32_t(entries.size()) - first;
        }
        if (quality > 0) {
            // As the reader's mesher meshes the part each representation is, or the one part
            // the compound's solids make up: on the box of them all.
            Bnd_Box whole;
            if (compound) {
                Bnd_Box mine;
                for (const TopoDS_Shape& s : own)
                    if (!s.IsNull())
                        mine.Add(meshBox(s));
                posted = true;
                if (!jointBox(counters, slot, mine, false, reader, whole))
                    throw Standard_Failure("another worker failed");
            }
            for (std::size_t k = 0; k < groups.size(); ++k) {
                if (own[k].IsNull())
                    continue;
                const Bnd_Box box = compound ? whole : meshBox(own[k]);
                if (!box.IsVoid()) {
                    Handle(SlotIndicator) indicator = new SlotIndicator(counters.partly[slot]);
                    groups[k].trouble =
                        meshWith(own[k], meshParameters(box, quality, false), indicator->Start()) ? 0 : 1;
                }
                counters.partly[slot].store(0);
                counters.meshed.fetch_add(1);
            }
            h.meshed = 1;
        }
        std::vector<double> tolerances;
        if (record) {
            for (NCollection_DataMap<Handle(TopoDS_TShape), StepHealingRecord::Tolerances>::Iterator it(
                     record->light);
                 it.More(); it.Next()) {
                TopoDS_Shape s;
                s.TShape(it.Key());
                b.Add(shapes, s);
                tolerances.push_back(it.Value().tolerance);
                tolerances.push_back(it.Value().maxTolerance);
            }
            for (NCollection_Map<Handle(TopoDS_TShape)>::Iterator it(record->fullyHealed); it.More();
                 it.Next()) {
                TopoDS_Shape s;
                s.TShape(it.Key());
                b.Add(shapes, s);
                ++h.full;
            }
            h.repairs = record->repairs - repairsBefore;
        }
        h.ok = 1;
        h.groups = std::uint32_t(groups.size());
        h.entries = std::uint32_t(entries.size());
        h.light = std::uint32_t(tolerances.size() / 2);
        putHeader(out, h);
        for (const Group& g : groups) {
            out.put(g.rep);
            out.put(g.first);
            out.put(g.count);
            out.put(g.self);
            out.put(g.trouble);
        }
        for (std::int32_t e : entries)
            out.put(e);
        for (double t : tolerances)
            out.put(t);
    } catch (const Standard_OutOfMemory&) {
        ::_exit(kOutOfMemoryExit);
    } catch (const std::bad_alloc&) {
        ::_exit(kOutOfMemoryExit);
    } catch (...) {
        // Anything unusual: the reader transfers the file itself. The others waiting for this
        // worker's box learn it at once.
        if (compound && quality > 0 && !posted) {
            Bnd_Box none;
            jointBox(counters, slot, none, true, reader, none);
        }
        out = wire::Buffer();
        putHeader(out, Header());
        ::_exit(writeAll(fd, reinterpret_cast<const char*>(out.bytes.data()), out.bytes.size()) ? 0 : 1);
    }
    if (!writeAll(fd, reinterpret_cast<const char*>(out.bytes.data()), out.bytes.size()))
        ::_exit(1);
    try {
        DescriptorOut file(fd);
        std::ostream stream(&file);
        BinTools::Write(shapes, stream);
        stream.flush();
        ::_exit(file.failed() || !stream ? 1 : 0);
    } catch (const Standard_OutOfMemory&) {
        ::_exit(kOutOfMemoryExit);
    } catch (const std::bad_alloc&) {
        ::_exit(kOutOfMemoryExit);
    } catch (...) {
        ::_exit(1);
    }
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    bool ended = false;
    int status = 0;
};

void endAll(std::vector<Worker>& workers)
{
    for (Worker& w : workers)
        if (!w.ended)
            ::kill(w.pid, SIGKILL);
    for (Worker& w : workers) {
        while (!w.ended && ::waitpid(w.pid, &w.status, 0) < 0 && errno == EINTR) { }
        w.ended = true;
    }
}

void closeAll(std::vector<Worker>& workers)
{
    for (Worker& w : workers)
        if (w.fd >= 0)
            ::close(w.fd);
}

// What one worker handed back.
struct HandBack {
    Header header;
    std::vector<Group> groups;
    std::vector<std::int32_t> entries;
    std::vector<double> tolerances;
    std::vector<TopoDS_Shape> shapes;
};

bool readHandBack(int fd, HandBack& hb)
{
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size <= 0)
        return false;
    void* map = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED)
        return false;
    struct Unmap {
        void* p;
        std::size_t n;
        ~Unmap() { ::munmap(p, n); }
    } unmap{map, std::size_t(size)};
    const auto* data = static_cast<const std::uint8_t*>(map);
    wire::Cursor in(data, std::size_t(size));
    Header& h = hb.header;
    if (!getHeader(in, h) || !h.ok)
        return false;
    // Each count is checked against the bytes left before anything is made of it.
    constexpr std::size_t kGroupBytes = 5 * 4;
    const std::size_t need = std::size_t(h.groups) * kGroupBytes + std::size_t(h.entries) * 4 +
        std::size_t(h.light) * 2 * sizeof(double);
    if (in.left() < need)
        return false;
    hb.groups.resize(h.groups);
    for (Group& g : hb.groups) {
        g.rep = in.get<std::uint32_t>();
        g.first = in.get<std::uint32_t>();
        g.count = in.get<std::uint32_t>();
        g.self = in.get<std::int32_t>();
        g.trouble = in.get<std::uint32_t>();
    }
    hb.entries.resize(h.entries);
    for (std::int32_t& e : hb.entries)
        e = in.get<std::int32_t>();
    hb.tolerances.resize(std::size_t(h.light) * 2);
    for (double& t : hb.tolerances)
        t = in.get<double>();
    if (!in.ok())
        return false;
    MemoryIn bytes(in.here(), in.left());
    std::istream stream(&bytes);
    TopoDS_Shape all;
    BinTools::Read(all, stream);
    if (all.IsNull())
        return false;
    for (TopoDS_Iterator it(all, Standard_False, Standard_False); it.More(); it.Next())
        hb.shapes.push_back(it.Value());
    return hb.shapes.size() == std::size_t(h.entries) + h.light + h.full;
}

} // namespace

bool WorkerMeshes::take(const TopoDS_Shape& shape, bool& trouble) const
{
    trouble = false;
    if (shape.IsNull() || faces.IsEmpty())
        return false;
    bool whole = true, some = false;
    if (!compound) {
        // One part representation meshed on its own box, as the part it is.
        const TopoDS_Shape* same = parts.Seek(shape.TShape());
        whole = same && same->IsSame(shape);
    }
    // The compound's solids meshed on the box of them all: a part of all of them and no more.
    NCollection_Map<Handle(TopoDS_TShape)> seen;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const bool meshed = faces.Contains(f.Current().TShape());
        whole = whole && meshed;
        some = some || meshed;
        trouble = trouble || troubled.Contains(f.Current().TShape());
        if (compound)
            seen.Add(f.Current().TShape());
    }
    if (compound)
        whole = whole && seen.Extent() == faces.Extent();
    if (whole && some)
        return true;
    trouble = false;
    if (some)
        BRepTools::Clean(shape);
    return false;
}

void setStepTransferWorkers(int workers) { g_workers = std::max(0, workers); }
int stepTransferWorkers() { return g_workers; }
int lastStepTransferWorkers() { return g_lastWorkers; }
int lastStepPartsMeshedInWorkers() { return g_lastMeshed; }
void noteStepPartsMeshedInWorkers(int parts) { g_lastMeshed = parts; }

ForkedTransfer transferPartsInWorkers(const Handle(XSControl_WorkSession) & session, std::uintmax_t fileBytes,
                                      double lengthUnitMm, StepHealingRecord* record, ProgressRelay& progress,
                                      double from, double to, int meshQuality, WorkerMeshes* meshes)
{
    ForkedTransfer result;
    g_lastWorkers = 0;
    g_lastMeshed = 0;
    const int asked = g_workers;
    if (asked == 1 || session.IsNull() || session->Model().IsNull() || session->TransferReader().IsNull() ||
        !settingsAllowSharing())
        return result;
    const Handle(Interface_InterfaceModel) model = session->Model();
    const Handle(StepData_StepModel) stepModel = Handle(StepData_StepModel)::DownCast(model);
    if (stepModel.IsNull())
        return result;
    if (asked == 0 && fileBytes < kMinBytes)
        return result;
    const Shares shared = shares(model, session->Graph());
    if (shared.units.size() < kMinParts)
        return result;
    int count = asked == 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : asked;
    count = int(std::min({std::size_t(count), shared.units.size(), kMaxWorkers}));
    const int quality = meshes ? std::clamp(meshQuality, 1, 3) : 0;
    if (count < 2)
        return result;

    // The transfer gives the parsed model the document's unit when it starts: the workers' and
    // the reader's transfers start from the same.
    stepModel->SetLocalLengthUnit(lengthUnitMm);
    const Handle(XSControl_TransferReader) tr = session->TransferReader();
    if (!tr->BeginTransfer())
        return result;
    const Handle(Transfer_TransientProcess) tp = tr->TransientProcess();
    if (tp.IsNull() || tp->NbMapped() != 0)
        return result;

    // The reader's memory limit is shared out: each worker may grow by its part of what is left.
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    rlim_t share = RLIM_INFINITY;
    if (limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t used = addressSpace();
        if (used >= limit.rlim_cur)
            return result;
        share = rlim_t(used + (limit.rlim_cur - used) / std::uint64_t(count));
    }

    void* mem = ::mmap(nullptr, sizeof(Counters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        return result;
    Counters* counters = new (mem) Counters;
    struct Unmap {
        void* p;
        ~Unmap() { ::munmap(p, sizeof(Counters)); }
    } unmap{mem};

    std::vector<Worker> workers;
    const pid_t self = ::getpid();
    for (int k = 0; k < count; ++k) {
        Worker w;
        w.fd = ::memfd_create("bvx-transfer", MFD_CLOEXEC);
        if (w.fd < 0)
            break;
        w.pid = ::fork();
        if (w.pid == 0)
            work(session, shared, *counters, workers.size(), record, quality, w.fd, self, share);
        if (w.pid < 0) {
            ::close(w.fd);
            break;
        }
        workers.push_back(w);
    }
    struct Close {
        std::vector<Worker>& w;
        ~Close()
        {
            endAll(w);
            closeAll(w);
        }
    } closing{workers};
    // The workers of a compound wait for each other's boxes: they are all started now.
    counters->expected.store(std::uint32_t(workers.size()), std::memory_order_release);
    if (workers.size() < 2)
        return result;

    // Waits for them all, moving the bar as representations are done; cancel ends them at once.
    for (std::size_t left = workers.size(); left > 0;) {
        for (Worker& w : workers) {
            if (w.ended)
                continue;
            const pid_t got = ::waitpid(w.pid, &w.status, WNOHANG);
            if (got != w.pid)
                continue;
            w.ended = true;
            --left;
            if (WIFSIGNALED(w.status)) {
                // A crash (or the system's memory killer) ends the reader as it ends a worker.
                const int sig = WTERMSIG(w.status);
                endAll(workers);
                std::signal(sig, SIG_DFL);
                ::raise(sig);
                ::_exit(128 + sig);
            }
            // A worker out of its share of the memory: the reader transfers the file itself,
            // with all that is left to it.
            if (WIFEXITED(w.status) && WEXITSTATUS(w.status) != 0) {
                endAll(workers);
                return result;
            }
        }
        // Transferred and meshed: a step each.
        const double steps = double(shared.units.size()) * (quality > 0 ? 2 : 1);
        double partly = 0;
        for (std::size_t k = 0; k < workers.size(); ++k)
            partly += counters->partly[k].load() / 1000.0;
        progress.reach(
            from +
            (to - from) *
                std::min(1.0, (double(counters->done.load() + counters->meshed.load()) + partly) / steps));
        if (progress.cancelled()) {
            endAll(workers);
            result.cancelled = true;
            return result;
        }
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Read back side by side (each its own shapes).
    std::vector<HandBack> hands(workers.size());
    std::vector<char> read(workers.size(), 0);
    {
        std::vector<std::thread> readers;
        for (std::size_t k = 0; k < workers.size(); ++k)
            readers.emplace_back([&, k] {
                try {
                    read[k] = WIFEXITED(workers[k].status) && WEXITSTATUS(workers[k].status) == 0 &&
                        readHandBack(workers[k].fd, hands[k]);
                } catch (...) {
                    read[k] = 0;
                }
            });
        for (std::thread& t : readers)
            t.join();
    }
    for (std::size_t k = 0; k < workers.size(); ++k)
        if (!read[k] || (quality > 0 && !hands[k].header.meshed))
            return result;
    // Each entity bound once; an entity two workers transferred is one the reader's transfer
    // would have met twice and transferred once: it transfers the file itself.
    NCollection_Map<Standard_Integer> bound;
    struct Placed {
        std::uint32_t rep;
        std::size_t hand;
        const Group* group;
    };
    std::vector<Placed> order;
    for (std::size_t k = 0; k < hands.size(); ++k)
        for (const Group& g : hands[k].groups) {
            if (g.first + std::uint64_t(g.count) > hands[k].entries.size() ||
                (g.self >= 0 && std::uint32_t(g.self) >= g.count))
                return result;
            for (std::uint32_t j = g.first; j < g.first + g.count; ++j) {
                const std::int32_t n = hands[k].entries[j];
                if (n < 1 || n > model->NbEntities() || !bound.Add(n))
                    return result;
            }
            order.push_back({g.rep, k, &g});
        }
    // Bound in the order of the representations, each one's results in the order its transfer
    // bound them.
    std::sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) { return a.rep < b.rep; });
    for (const Placed& p : order) {
        const HandBack& hb = hands[p.hand];
        for (std::uint32_t j = p.group->first; j < p.group->first + p.group->count; ++j)
            tp->Bind(model->Value(hb.entries[j]), new TransferBRep_ShapeBinder(hb.shapes[j]));
    }
    if (record)
        for (const HandBack& hb : hands) {
            const std::size_t light = hb.header.entries;
            for (std::uint32_t i = 0; i < hb.header.light; ++i) {
                StepHealingRecord::Tolerances t;
                t.tolerance = hb.tolerances[2 * i];
                t.maxTolerance = hb.tolerances[2 * i + 1];
                record->light.Bind(hb.shapes[light + i].TShape(), t);
            }
            for (std::uint32_t i = 0; i < hb.header.full; ++i)
                record->fullyHealed.Add(hb.shapes[light + hb.header.light + i].TShape());
            record->repairs += hb.header.repairs;
        }
    if (meshes) {
        *meshes = WorkerMeshes();
        meshes->compound = !shared.holder.IsNull();
        for (const HandBack& hb : hands)
            for (const Group& g : hb.groups) {
                if (g.self < 0)
                    continue;
                const TopoDS_Shape& s = hb.shapes[g.first + std::uint32_t(g.self)];
                if (!meshes->compound)
                    meshes->parts.Bind(s.TShape(), s);
                for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next()) {
                    meshes->faces.Add(f.Current().TShape());
                    if (g.trouble)
                        meshes->troubled.Add(f.Current().TShape());
                }
            }
    }
    result.workers = int(workers.size());
    g_lastWorkers = result.workers;
    result.parts = shared.units.size();
    return result;
}

} // namespace bvxcad::engine
