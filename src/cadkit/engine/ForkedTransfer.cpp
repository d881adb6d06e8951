#include "cadkit/engine/ForkedTransfer.h"

#include "cadkit/engine/Engine.h"

#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_Static.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <STEPControl_ActorRead.hxx>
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
#include <new>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bvxcad::engine {
namespace {

std::atomic<int> g_workers{1};
std::atomic<int> g_lastWorkers{0};

// Below these a file's transfer is short next to starting the workers and handing back (a
// file of many small parts gains from about 4 MB).
constexpr std::uintmax_t kMinBytes = 4u << 20;
constexpr std::size_t kMinParts = 2;
constexpr std::uint32_t kMagic = 0x42565854; // "BVXT"
// A worker's exit code when its share of the memory ran out.
constexpr int kOutOfMemoryExit = 3;

// Shared between the reader and its workers: the next representation to take, how many are done.
struct Counters {
    std::atomic<std::uint32_t> next{0};
    std::atomic<std::uint32_t> done{0};
};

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

struct Header {
    std::uint32_t magic = kMagic;
    std::uint32_t ok = 0;
    std::int32_t repairs = 0;
    std::uint32_t groups = 0, entries = 0, light = 0, full = 0;
};
struct Group {
    std::uint32_t rep, first, count; // entries first .. first + count - 1
};

template <class T> void put(std::string& out, const T& v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

bool writeAll(int fd, const std::string& data)
{
    std::size_t at = 0;
    while (at < data.size()) {
        const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += std::size_t(n);
    }
    return true;
}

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

// A worker: takes representations one after the other until none is left, then writes what each
// entity it transferred became into `fd`. Never returns.
[[noreturn]] void work(const Handle(XSControl_WorkSession) & session,
                       const Shares& shared, Counters& counters,
                       StepHealingRecord* record, int fd, pid_t reader, rlim_t memory)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != reader)
        ::_exit(0);
    if (memory != RLIM_INFINITY) {
        const rlimit as{memory, memory};
        ::setrlimit(RLIMIT_AS, &as);
    }
    std::set_new_handler([] { ::_exit(kOutOfMemoryExit); });
    Header h;
    std::string out;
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
        if (!shared.holder.IsNull()) {
            // The units and precision the reader's transfer of the representation gives its items.
            const Handle(STEPControl_ActorRead) actor = Handle(STEPControl_ActorRead)::DownCast(tr->Actor());
            if (actor.IsNull())
                throw Standard_Failure("no STEP transfer");
            actor->PrepareUnits(shared.holder, tp);
        }
        for (std::uint32_t i; (i = counters.next.fetch_add(1)) < shared.units.size();) {
            const Standard_Integer before = tp->NbMapped();
            tr->TransferOne(shared.units[i], Standard_False);
            groups.push_back({i, std::uint32_t(before + 1), std::uint32_t(tp->NbMapped() - before)});
            counters.done.fetch_add(1);
        }
        std::vector<std::int32_t> entries;
        BRep_Builder b;
        TopoDS_Compound shapes;
        b.MakeCompound(shapes);
        for (Group& g : groups) {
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
                    entries.push_back(model->Number(tp->Mapped(Standard_Integer(j))));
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
        put(out, h);
        for (const Group& g : groups)
            put(out, g);
        for (std::int32_t e : entries)
            put(out, e);
        for (double t : tolerances)
            put(out, t);
        std::ostringstream brep;
        BinTools::Write(shapes, brep);
        out += brep.str();
    } catch (const Standard_OutOfMemory&) {
        ::_exit(kOutOfMemoryExit);
    } catch (const std::bad_alloc&) {
        ::_exit(kOutOfMemoryExit);
    } catch (...) {
        // Anything unusual: the reader transfers the file itself.
        out.clear();
        h = Header();
        put(out, h);
    }
    ::_exit(writeAll(fd, out) ? 0 : 1);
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
    if (size < off_t(sizeof(Header)))
        return false;
    std::string data(std::size_t(size), '\0');
    std::size_t at = 0;
    while (at < data.size()) {
        const ssize_t n = ::pread(fd, data.data() + at, data.size() - at, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += std::size_t(n);
    }
    std::memcpy(&hb.header, data.data(), sizeof(Header));
    const Header& h = hb.header;
    if (h.magic != kMagic || !h.ok)
        return false;
    std::size_t pos = sizeof(Header);
    const std::size_t need = std::size_t(h.groups) * sizeof(Group) + std::size_t(h.entries) * 4 +
        std::size_t(h.light) * 2 * sizeof(double);
    if (data.size() - pos < need)
        return false;
    // Each table is copied out as a whole; an empty one has no room to copy to (a null pointer).
    const auto take = [&](auto& table, std::size_t count) {
        table.resize(count);
        const std::size_t bytes = count * sizeof(table[0]);
        if (bytes)
            std::memcpy(table.data(), data.data() + pos, bytes);
        pos += bytes;
    };
    take(hb.groups, h.groups);
    take(hb.entries, h.entries);
    take(hb.tolerances, std::size_t(h.light) * 2);
    std::istringstream in(data.substr(pos));
    TopoDS_Shape all;
    BinTools::Read(all, in);
    if (all.IsNull())
        return false;
    for (TopoDS_Iterator it(all, Standard_False, Standard_False); it.More(); it.Next())
        hb.shapes.push_back(it.Value());
    return hb.shapes.size() == std::size_t(h.entries) + h.light + h.full;
}

} // namespace

void setStepTransferWorkers(int workers) { g_workers = std::max(0, workers); }
int stepTransferWorkers() { return g_workers; }
int lastStepTransferWorkers() { return g_lastWorkers; }

ForkedTransfer transferPartsInWorkers(const Handle(XSControl_WorkSession) & session, std::uintmax_t fileBytes,
                                      double lengthUnitMm, StepHealingRecord* record, ProgressRelay& progress,
                                      double from, double to)
{
    ForkedTransfer result;
    g_lastWorkers = 0;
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
    count = int(std::min<std::size_t>(std::size_t(count), shared.units.size()));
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
            work(session, shared, *counters, record, w.fd, self, share);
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
        progress.reach(from + (to - from) * double(counters->done.load()) / double(shared.units.size()));
        if (progress.cancelled()) {
            endAll(workers);
            result.cancelled = true;
            return result;
        }
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::vector<HandBack> hands(workers.size());
    for (std::size_t k = 0; k < workers.size(); ++k)
        if (!WIFEXITED(workers[k].status) || WEXITSTATUS(workers[k].status) != 0 ||
            !readHandBack(workers[k].fd, hands[k]))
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
            if (g.first + std::uint64_t(g.count) > hands[k].entries.size())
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
    result.workers = int(workers.size());
    g_lastWorkers = result.workers;
    result.parts = shared.units.size();
    return result;
}

} // namespace bvxcad::engine
