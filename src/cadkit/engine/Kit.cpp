/*
 * Reads CAD and mesh files into models and answers later questions about them: finer tessellation,
 * plane and curve recognition, area and volume, density, comparison. A load chooses the format,
 * checks the signature, starts the engines and waits for their reader where the format needs them,
 * then calls that format's loader and turns what it throws into a status. The queries go from a
 * model to the store kept with it, which maps the model's items, faces and edges to the engine's
 * own shapes. Process-wide state is the reader mutex, the out-of-memory handler and the flag that
 * lets the engines start once.
 */
#include "cadkit/engine/Compare.h"
#include "cadkit/engine/Engine.h"
#include "cadkit/engine/Loaders.h"
#include "cadkit/engine/Shapes.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <IGESControl_Controller.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <XCAFDoc_MaterialTool.hxx>
#include <gce_MakeCirc.hxx>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace bvxcad::engine {

namespace {
// Atomic, as the handler may be set on one thread while a read fails on another. Null means that
// nobody is told.
std::atomic<void (*)()> g_outOfMemory{nullptr};
}

void setOutOfMemoryHandler(void (*handler)()) { g_outOfMemory = handler; }

void reportOutOfMemory()
{
    // The pointer is loaded once and that copy is both tested and called, so a handler reset to
    // null in between cannot lead to a call through null.
    if (void (*h)() = g_outOfMemory.load())
        h();
}

// One mutex for the whole process, made on the first call. It is not recursive: a thread that
// holds it must not lock it again, which includes calling density().
std::mutex& readerMutex()
{
    static std::mutex m;
    return m;
}

namespace {

Vec3 vec(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }

} // namespace

// The reader fills the store and the model side by side. `out` is set only for a whole or partial
// read and is left as it was otherwise.
Result loadStl(const std::filesystem::path& path, const LoadOptions&, ProgressRelay& progress,
               std::shared_ptr<const ModelFile>& out)
{
    auto store = std::make_shared<ModelStore>();
    auto model = newModel(store, path);
    const Result r = readStl(path, progress, *store, *model);
    if (r.status == Status::Ok || r.status == Status::Partial)
        out = model;
    return r;
}

namespace {

// While another read holds the engines' reader, the caller's progress gets the title
// "Waiting for another file to finish reading" (callers may show that they wait); its cancel
// ends the wait. False when cancelled.
bool waitForReader(Format format, Progress* progress)
{
    // The same four formats for which load() starts the engines and calls loadCad; a format added
    // to that group belongs in all three places. The others never wait here.
    if (format != Format::Step && format != Format::Iges && format != Format::Brep && format != Format::Vrml)
        return true;
    // Only a probe: the lock is given up again when this function returns. True therefore reserves
    // nothing, and another read may still take the mutex before the caller's loader does.
    std::unique_lock<std::mutex> probe(readerMutex(), std::try_to_lock);
    if (probe.owns_lock())
        return true;
    if (progress)
        progress->title("Waiting for another file to finish reading");
    // Polling instead of a blocking lock lets a cancel be noticed within about one sleep of 20 ms.
    // Without a progress object the wait cannot be cancelled.
    while (!probe.try_lock()) {
        if (progress && progress->cancelled()) {
            progress->end(); // the wait was shown: it ends as a read would
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Keeps no state of its own: what a query needs beyond the model comes from the model's store. The
// store is keyed by the address of the item, face or edge, so callers must pass the model's own
// objects; a copy of a RepItem is not found, even with equal contents.
class OcctKit final : public Kit {
public:
    std::pair<int, int> version() const override { return {1, 0}; }

    Result load(const std::filesystem::path& path, const LoadOptions& options, Progress* progress,
                std::shared_ptr<const ModelFile>& out) override
    {
        out.reset();
        // The format is settled before the file's existence is checked, so a missing file of an
        // unsupported format is answered with NoReader, not ReadFailed.
        const FormatInfo info = formatOfFile(path);
        if (info.format == Format::NoReader)
            return {Status::NoReader, noReaderMessage(info.name)};
        if (info.format == Format::Unknown)
            return {Status::NoReader, noReaderMessage(info.name)};
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return {Status::ReadFailed, "The file " + utf8(path) + " does not exist or is not a file."};
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // A size that cannot be read is passed on as 0. The 256 bytes are an upper limit; a
        // shorter file gives a shorter head.
        const std::string bad = checkSignature(info.format, readHead(path, 256), ec ? 0 : size);
        if (!bad.empty()) {
            // Matched by its exact wording in checkSignature: a changed text there would turn this
            // case from NoReader into BadInput.
            if (bad == "VRML 1.0 is not supported")
                return {Status::NoReader, bad};
            return {Status::BadInput, bad};
        }
        // Must come before the loader runs. When another thread is in the middle of the start,
        // this call blocks until that start is complete.
        if (info.format == Format::Step || info.format == Format::Iges || info.format == Format::Brep ||
            info.format == Format::Vrml)
            startEngines(); // (the reader process may still be starting them in the background)
        if (!waitForReader(info.format, progress))
            return cancelledResult();
        ProgressRelay relay(progress, "Reading " + utf8(path.filename()));
        Result r;
        // The order of the handlers matters: std::bad_alloc is a std::exception and
        // Standard_OutOfMemory is a Standard_Failure, so the memory cases have to be caught before
        // the general ones, or the out-of-memory handler would not be called.
        try {
            switch (info.format) {
            case Format::Step:
            case Format::Iges:
            case Format::Brep:
            case Format::Vrml: r = loadCad(path, info.format, options, relay, out); break;
            case Format::Stl: r = loadStl(path, options, relay, out); break;
            case Format::Obj:
            case Format::ThreeDs:
            case Format::Collada: r = loadMesh(path, options, relay, out); break;
            case Format::Pdf: r = loadPdf(path, relay, out); break;
            case Format::U3d: r = loadU3d(path, relay, out); break;
            default: r = {Status::NoReader, noReaderMessage(info.name)};
            }
        } catch (const std::bad_alloc&) {
            reportOutOfMemory();
            r = {Status::ReadFailed, "The file is too large to read into memory."};
        } catch (const Standard_OutOfMemory&) {
            reportOutOfMemory();
            r = {Status::ReadFailed, "The file is too large to read into memory."};
        } catch (const Standard_Failure& e) {
            r = {Status::ReadFailed,
                 std::string("The file could not be read: ") + e.GetMessageString() + "."};
        } catch (const std::exception& e) {
            r = {Status::ReadFailed, std::string("The file could not be read: ") + e.what() + "."};
        }
        // A cancel asked while the last part of the work ran still counts.
        if ((r.status == Status::Ok || r.status == Status::Partial) && relay.cancelled())
            r = cancelledResult();
        // A loader may have set `out` before it threw or before the cancel was seen. Clearing it
        // here keeps the rule that a caller gets a model only together with Ok or Partial.
        if (r.status != Status::Ok && r.status != Status::Partial)
            out.reset();
        else
            relay.finish();
        return r;
    }

    Result loadPrc(const std::uint8_t*, std::size_t, const LoadOptions&, Progress*,
                   std::shared_ptr<const ModelFile>& out) override
    {
        out.reset();
        return {Status::NoReader, noReaderMessage("PRC")};
    }

    Result pdf3DStreams(const std::filesystem::path& path, std::vector<Stream3D>& out) override
    {
        out.clear();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return {Status::ReadFailed, "The file " + utf8(path) + " does not exist."};
        return pdfStreams(path, out);
    }

    // Wherever no new mesh can be made (no store, no shape for the item, an item that is not a
    // B-rep, an engine failure), the answer is the tessellation from the load, which may itself be
    // null.
    std::shared_ptr<const Tess3D> tessellate(const ModelFile& model, const RepItem& item,
                                             int quality) override
    {
        ModelStore* store = storeOf(model);
        if (!store)
            return item.tess;
        auto it = store->itemShapes.find(&item);
        if (it == store->itemShapes.end() || it->second.IsNull() || item.kind != ItemKind::Brep)
            return item.tess;
        try {
            // Mesh a copy, so the model's own triangulation (shared with other callers) stays as it is.
            BRepBuilderAPI_Copy copy(it->second, true, false);
            // The copy duplicates the geometry (first flag) but not the triangles (second flag),
            // so meshing starts afresh at the asked quality.
            const TopoDS_Shape shape = copy.Shape();
            meshShape(shape, quality, true);
            auto tess = makeTess(shape, FaceStyles{});
            // Keep the face styles of the load's tessellation: same walk, same face order.
            if (item.tess && item.tess->faces.size() == tess->faces.size())
                for (std::size_t i = 0; i < tess->faces.size(); ++i) {
                    // Styles are matched by index alone, which holds only while the face counts
                    // agree; with differing counts the new faces keep what makeTess gave them.
                    tess->faces[i].styles = item.tess->faces[i].styles;
                    tess->faces[i].behaviour = item.tess->faces[i].behaviour;
                }
            return tess;
        } catch (const Standard_Failure&) {
            return item.tess;
        }
    }

    std::optional<PlaneData> recognisePlane(const ModelFile& model, const Face& face, double tol) override
    {
        ModelStore* store = storeOf(model);
        if (!store)
            return face.surface == Face::Plane ? std::optional<PlaneData>(face.plane) : std::nullopt;
        auto it = store->faces.find(&face);
        if (it == store->faces.end())
            return std::nullopt;
        try {
            Handle(Geom_Surface) s = BRep_Tool::Surface(it->second);
            if (s.IsNull())
                return std::nullopt;
            // Judges the shape and not the surface type, so a spline surface that is flat within
            // the tolerance counts as a plane. The floor of 1e-9 applies to a zero or negative
            // `tol`.
            GeomLib_IsPlanarSurface planar(s, std::max(tol, 1e-9));
            if (!planar.IsPlanar())
                return std::nullopt;
            const gp_Pln pln = planar.Plan();
            double u0, u1, v0, v1;
            s->Bounds(u0, u1, v0, v1);
            PlaneData p;
            gp_Pnt pt = pln.Location();
            // Takes the surface's upper parameter corner as the point: bounds of 0 to 10 and 0 to
            // 5 give the point at (10, 5). An unbounded plane has no such corner and keeps the
            // plane's own origin. These are the bounds of the surface, not of the trimmed face.
            if (!Precision::IsInfinite(u1) && !Precision::IsInfinite(v1))
                pt = s->Value(u1, v1);
            p.point = vec(pt);
            gp_Dir n = pln.Axis().Direction();
            // A reversed face uses its surface from the other side, so the normal is turned to
            // follow the face.
            if (it->second.Orientation() == TopAbs_REVERSED)
                n.Reverse();
            p.normal = {n.X(), n.Y(), n.Z()};
            return p;
        } catch (const Standard_Failure&) {
            return std::nullopt;
        }
    }

    std::optional<CurveData> recogniseCurve(const ModelFile& model, const CoEdge& coedge, double tol) override
    {
        if (!coedge.edge)
            return std::nullopt;
        // A curve already recognised is returned as it is, without a look at the store or at
        // `tol`.
        if (coedge.edge->curve.kind != CurveData::Other)
            return coedge.edge->curve;
        ModelStore* store = storeOf(model);
        if (!store)
            return std::nullopt;
        auto it = store->edges.find(coedge.edge);
        if (it == store->edges.end())
            return std::nullopt;
        try {
            BRepAdaptor_Curve c(it->second);
            const double t0 = c.FirstParameter(), t1 = c.LastParameter();
            // Eight equal steps in parameter, hence nine samples: index 0 is the start, 4 the
            // middle parameter and 8 the end.
            constexpr int kSamples = 8;
            std::vector<gp_Pnt> pts;
            for (int i = 0; i <= kSamples; ++i)
                pts.push_back(c.Value(t0 + (t1 - t0) * i / kSamples));
            // A chord: every sample lies on the segment between the ends.
            const gp_Vec chord(pts.front(), pts.back());
            // A closed curve has a chord of about zero length, which gives no direction, so it
            // goes straight to the circle test.
            if (chord.Magnitude() > tol) {
                // The cross product with a unit direction is the sample's distance from the
                // chord's line. The line is tried first, so a shallow arc counts as one: with
                // `tol` 0.01, an arc that rises 0.005 above its chord is a line.
                bool line = true;
                const gp_Dir d(chord);
                for (const gp_Pnt& p : pts)
                    line = line && gp_Vec(pts.front(), p).Crossed(gp_Vec(d)).Magnitude() <= tol;
                if (line) {
                    CurveData cd;
                    cd.kind = CurveData::Line;
                    cd.a = vec(pts.front());
                    cd.b = vec(pts.back());
                    return cd;
                }
            }
            // A circle through three samples that every sample keeps to.
            gce_MakeCirc mk(pts[0], pts[kSamples / 2], pts[kSamples - 1]);
            // Three points on one line give no circle. The third point is the last sample but one
            // because on a closed curve the last coincides with the first: a full circle is taken
            // at 0, 180 and 315 degrees.
            if (!mk.IsDone())
                return std::nullopt;
            const gp_Circ circ = mk.Value();
            // Each sample must be a radius away from the centre and also lie in the circle's
            // plane, both within `tol`.
            for (const gp_Pnt& p : pts)
                if (std::abs(p.Distance(circ.Location()) - circ.Radius()) > tol ||
                    std::abs(gp_Vec(circ.Location(), p).Dot(gp_Vec(circ.Axis().Direction()))) > tol)
                    return std::nullopt;
            CurveData cd;
            cd.kind = CurveData::Circle;
            cd.a = vec(circ.Location());
            cd.x = {circ.XAxis().Direction().X(), circ.XAxis().Direction().Y(), circ.XAxis().Direction().Z()};
            cd.y = {circ.YAxis().Direction().X(), circ.YAxis().Direction().Y(), circ.YAxis().Direction().Z()};
            cd.radius = circ.Radius();
            // For a circle `b` is the curve's start point, where for a line it is the end point.
            cd.b = vec(pts.front());
            return cd;
        } catch (const Standard_Failure&) {
            return std::nullopt;
        }
    }

    Result physicalProperties(const ModelFile& model, const RepItem& item, PhysicalProps& out) override
    {
        out = {};
        ModelStore* store = storeOf(model);
        if (!store)
            return {Status::BadInput, "The model was not read by this kit."};
        auto it = store->itemShapes.find(&item);
        if (it == store->itemShapes.end() || it->second.IsNull())
            return {Status::BadInput, "The item has no B-rep body."};
        try {
            GProp_GProps surface;
            BRepGProp::SurfaceProperties(it->second, surface);
            // The properties are taken with unit density, so the "mass" of a surface is its area
            // and that of a volume its content.
            out.area = surface.Mass();
            gp_Pnt c = surface.CentreOfMass();
            if (item.solid) {
                GProp_GProps volume;
                BRepGProp::VolumeProperties(it->second, volume);
                // A solid whose faces point inwards gives a negative volume: a cube of edge 2
                // turned inside out gives -8 and is reported as 8. With a volume of zero the
                // centre of the surface is kept.
                out.volume = std::abs(volume.Mass());
                if (out.volume > 0)
                    c = volume.CentreOfMass();
            }
            out.centre = vec(c);
            return {};
        } catch (const Standard_Failure& e) {
            return {Status::ReadFailed,
                    std::string("The physical properties could not be computed: ") + e.GetMessageString() +
                        "."};
        }
    }

    // An unknown density is no error: the result is the same as on success, and `kgPerM3` stays
    // -1.
    Result density(const ModelFile& model, const RepItem& item, double& kgPerM3) override
    {
        kgPerM3 = -1;
        ModelStore* store = storeOf(model);
        if (!store)
            return {};
        auto it = store->itemLabels.find(&item);
        if (it == store->itemLabels.end())
            return {};
        // Waits, without progress or cancel, for as long as a read holds the mutex.
        std::lock_guard<std::mutex> lock(readerMutex()); // the document is not safe for concurrent reads
        // The material tool answers grams per cubic millimetre (0 when the shape has no material).
        const double gPerMm3 = XCAFDoc_MaterialTool::GetDensityForShape(it->second);
        // One g/mm³ is 0.001 kg in 1e-9 m³, hence the factor 1e6: steel at 0.00785 becomes 7850.
        if (gPerMm3 > 0)
            kgPerM3 = gPerMm3 * 1e6;
        return {};
    }

    Result compare(const ModelFile& a, const ModelFile& b, double tol, Progress* progress,
                   std::shared_ptr<const ModelFile>& out) override
    {
        try {
            return compareModels(a, b, tol, progress, out);
        } catch (const std::bad_alloc&) {
            out.reset();
            return {Status::ReadFailed, "The models are too large to compare in memory."};
        }
    }

    Result exportPrc(const ModelFile&, const std::filesystem::path&) override
    {
        return {Status::Unsupported, "Writing PRC files is not available: no PRC writer is installed."};
    }
};

std::once_flag g_init;

} // namespace

// Callers that arrive during the first start wait for its end; later calls return at once. Should
// the start throw, the flag stays unset and the next call tries again.
void startEngines()
{
    std::call_once(g_init, [] {
        // The exchange controllers register their settings on first use; do it once, up front.
        STEPCAFControl_Controller::Init();
        IGESControl_Controller::Init();
        // The engine reports every read to standard output; keep only its failures.
        const Message_SequenceOfPrinters& printers = Message::DefaultMessenger()->Printers();
        // The sequence counts from 1. The level is set on the process's default messenger, so
        // warnings from other users of it are dropped too; a printer added later keeps its own
        // level.
        for (int i = 1; i <= printers.Length(); ++i)
            printers.Value(i)->SetTraceLevel(Message_Fail);
    });
}

std::unique_ptr<Kit> makeKit()
{
    startEngines();
    return std::make_unique<OcctKit>();
}

// Returns without waiting for the start. The kit can be used at once, since load() calls
// startEngines() itself for the formats that need it and waits there if the thread is still busy.
std::unique_ptr<Kit> makeKitStartingEngines()
{
    std::thread([] { startEngines(); }).detach();
    return std::make_unique<OcctKit>();
}
} // namespace bvxcad::engine
