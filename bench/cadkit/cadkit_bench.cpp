// Read + mesh of a generated 5k-face STEP model through the kit (parallel and serial meshing)
// against the engine's own read and parallel mesh of the same file; a generated 2M-triangle
// binary STL through the kit's own reader against the engine's STL reader. Counters: triangles
// and resident bytes per triangle while the model is held. Physical properties (exact volume,
// area and centre, plus density) of 1,000 solid bodies of the same model, one body after the
// other against one worker per processor. The kit's loads through a reader process against
// the same in this process; two STEP files at once against one after the other; an OBJ of
// large polygon faces.
#include "cadkit/engine/Engine.h"
#include "cadkit/engine/Fixtures.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <malloc.h>
#include <mutex>
#include <atomic>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

using namespace bvxcad;

std::filesystem::path folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("bvx-cadkit-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("bvx-cadkit-bench-" + std::to_string(::getpid())), ec);
    });
    return d;
  }();
  return dir;
}

const std::filesystem::path& stepFile() {
  static const std::filesystem::path p = [] {
    auto f = folder() / "many.step";
    engine::fixtures::writeManyFaces(f, 5000);
    return f;
  }();
  return p;
}

const std::filesystem::path& stlFile() {
  static const std::filesystem::path p = [] {
    auto f = folder() / "torus.stl";
    engine::fixtures::writeTorusStl(f, 1000, 1000, true);
    return f;
  }();
  return p;
}

double residentBytes() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

std::size_t triangles(const ModelFile& m) {
  std::size_t n = 0;
  std::vector<const Occurrence*> stack(m.roots.begin(), m.roots.end());
  std::set<const PartDefinition*> seen;
  while (!stack.empty()) {
    const Occurrence* o = stack.back();
    stack.pop_back();
    for (const Occurrence* s : o->sons) stack.push_back(s);
    if (o->part && seen.insert(o->part).second)
      for (const RepItem* r : o->part->items)
        if (r->tess)
          for (const TessFace& f : r->tess->faces) for (std::uint32_t s : f.sizes) n += s;
  }
  return n;
}

// The reader program of the build (bin/bvx-kit-reader beside the bench folder).
std::filesystem::path readerProgram() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin" / "bvx-kit-reader";
}

void kitLoad(benchmark::State& state, const std::filesystem::path& file, unsigned threads, bool throughReader = false) {
  auto kit = throughReader ? engine::makeReaderKit(readerProgram()) : engine::makeKit();
  LoadOptions opts;
  opts.threads = threads;
  std::size_t tris = 0;
  double perTriangle = 0;
  {
    // As in the viewer, which holds the kit from its start: the file is in the page cache and a
    // reader process is ready.
    std::shared_ptr<const ModelFile> warm;
    kit->load(file, opts, nullptr, warm);
  }
  for (auto _ : state) {
    state.PauseTiming();
    ::malloc_trim(0);
    const double before = residentBytes();
    state.ResumeTiming();
    std::shared_ptr<const ModelFile> m;
    const Result r = kit->load(file, opts, nullptr, m);
    if (!m) {
      state.SkipWithError(r.message.c_str());
      return;
    }
    state.PauseTiming();
    tris = triangles(*m);
    ::malloc_trim(0);
    perTriangle = (residentBytes() - before) / double(std::max<std::size_t>(tris, 1));
    m.reset();
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(tris);
  state.counters["resident_B_per_tri"] = perTriangle;
}

void BM_StepKitParallel(benchmark::State& state) { kitLoad(state, stepFile(), 0); }
// The same through a reader process (start, read, hand-back through shared memory), as the
// viewer reads; the resident bytes are this process's share.
void BM_StepKitThroughReader(benchmark::State& state) { kitLoad(state, stepFile(), 0, true); }
void BM_StlKitThroughReader(benchmark::State& state) { kitLoad(state, stlFile(), 0, true); }

// Two STEP files read at once, each in its reader, against one after the other.
void twoSteps(benchmark::State& state, bool atOnce) {
  auto kit = engine::makeReaderKit(readerProgram());
  const std::filesystem::path second = folder() / "many-2.step";
  if (!std::filesystem::exists(second)) std::filesystem::copy_file(stepFile(), second);
  for (auto _ : state) {
    std::shared_ptr<const ModelFile> a, b;
    if (atOnce) {
      std::thread t([&] { kit->load(second, {}, nullptr, b); });
      kit->load(stepFile(), {}, nullptr, a);
      t.join();
    } else {
      kit->load(stepFile(), {}, nullptr, a);
      kit->load(second, {}, nullptr, b);
    }
    if (!a || !b) {
      state.SkipWithError("a read failed");
      return;
    }
  }
}
void BM_TwoStepFilesAtOnce(benchmark::State& state) { twoSteps(state, true); }
void BM_TwoStepFilesOneAfterTheOther(benchmark::State& state) { twoSteps(state, false); }

// An OBJ of 20 faces of 30,000 corners each (4 MB): their triangulation.
void BM_ObjTwentyBigFaces(benchmark::State& state) {
  const std::filesystem::path file = folder() / "bigfaces.obj";
  if (!std::filesystem::exists(file)) {
    std::ofstream out(file);
    constexpr int kCorners = 30000;
    for (int f = 0; f < 20; ++f)
      for (int i = 0; i < kCorners; ++i) {
        const double a = 2 * M_PI * i / kCorners, r = 1000 * (1 + 0.1 * std::sin(40 * a));
        out << "v " << r * std::cos(a) << ' ' << r * std::sin(a) << ' ' << 10 * f << '\n';
      }
    for (int f = 0; f < 20; ++f) {
      out << 'f';
      for (int i = 1; i <= kCorners; ++i) out << ' ' << f * kCorners + i;
      out << '\n';
    }
  }
  kitLoad(state, file, 0);
}
void BM_StepKitSerial(benchmark::State& state) { kitLoad(state, stepFile(), 1); }

// The engine alone: XCAF read and transfer, then one parallel mesh of every free shape at the
// kit's quality 2 (same deflection and angle, same thread pool), without building the kit's
// records. As for the kit, the heap is trimmed before each round and the result (here the
// document) is freed outside the timing.
void BM_StepEngineOnly(benchmark::State& state) {
  engine::makeKit();  // the same start-up as the kit
  const std::filesystem::path& file = stepFile();  // written before the timing, as for the kit
  for (auto _ : state) {
    state.PauseTiming();
    ::malloc_trim(0);
    state.ResumeTiming();
    Handle(TDocStd_Document) doc = new TDocStd_Document("MDTV-XCAF");
    XCAFApp_Application::GetApplication()->InitDocument(doc);
    STEPCAFControl_Reader reader;
    reader.SetColorMode(true);
    reader.SetNameMode(true);
    reader.SetLayerMode(true);
    reader.SetPropsMode(true);
    reader.ReadFile(file.c_str());
    reader.Transfer(doc);
    TDF_LabelSequence labels;
    Handle(XCAFDoc_ShapeTool) st = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    st->GetFreeShapes(labels);
    for (int i = 1; i <= labels.Length(); ++i) {
      const TopoDS_Shape s = XCAFDoc_ShapeTool::GetShape(labels.Value(i));
      Bnd_Box box;
      BRepBndLib::Add(s, box);
      IMeshTools_Parameters p;
      p.Deflection = 0.001 * std::sqrt(box.SquareExtent());
      p.Angle = 0.35;
      p.InParallel = true;
      BRepMesh_IncrementalMesh mesh(s, p);
    }
    benchmark::DoNotOptimize(doc);
    state.PauseTiming();
    doc.Nullify();
    state.ResumeTiming();
  }
}

void BM_StlKit(benchmark::State& state) { kitLoad(state, stlFile(), 0); }

void BM_StlEngineReader(benchmark::State& state) {
  std::size_t tris = 0;
  double perTriangle = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ::malloc_trim(0);
    const double before = residentBytes();
    state.ResumeTiming();
    Handle(Poly_Triangulation) t = RWStl::ReadFile(stlFile().c_str());
    state.PauseTiming();
    tris = t.IsNull() ? 0 : std::size_t(t->NbTriangles());
    perTriangle = (residentBytes() - before) / double(std::max<std::size_t>(tris, 1));
    t.Nullify();
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(tris);
  state.counters["resident_B_per_tri"] = perTriangle;
}

// The model's first 1,000 solid bodies, loaded once.
struct PropertyModel {
  std::unique_ptr<Kit> kit = engine::makeKit();
  std::shared_ptr<const ModelFile> model;
  std::vector<const RepItem*> bodies;
};

const PropertyModel& propertyModel() {
  static const PropertyModel m = [] {
    PropertyModel p;
    p.kit->load(stepFile(), LoadOptions{}, nullptr, p.model);
    if (!p.model) return p;
    std::set<const RepItem*> seen;
    std::vector<const Occurrence*> stack(p.model->roots.begin(), p.model->roots.end());
    while (!stack.empty() && p.bodies.size() < 1000) {
      const Occurrence* o = stack.back();
      stack.pop_back();
      for (const Occurrence* s : o->sons) stack.push_back(s);
      if (o->part)
        for (const RepItem* r : o->part->items)
          if (r->kind == ItemKind::Brep && r->solid && p.bodies.size() < 1000 && seen.insert(r).second) p.bodies.push_back(r);
    }
    return p;
  }();
  return m;
}

void properties(benchmark::State& state, unsigned threads) {
  const PropertyModel& m = propertyModel();
  if (m.bodies.size() < 1000) {
    state.SkipWithError("the model has fewer than 1,000 bodies");
    return;
  }
  for (auto _ : state) {
    std::vector<PhysicalProps> out(m.bodies.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      for (std::size_t i = next++; i < m.bodies.size(); i = next++) {
        m.kit->physicalProperties(*m.model, *m.bodies[i], out[i]);
        double density = 0;
        m.kit->density(*m.model, *m.bodies[i], density);
      }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bodies"] = double(m.bodies.size());
}

void BM_PropertiesSerial(benchmark::State& state) { properties(state, 1); }
void BM_PropertiesParallel(benchmark::State& state) { properties(state, std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

BENCHMARK(BM_PropertiesSerial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertiesParallel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepKitParallel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepKitThroughReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoStepFilesAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoStepFilesOneAfterTheOther)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjTwentyBigFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepKitSerial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepEngineOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StlKit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StlKitThroughReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StlEngineReader)->Unit(benchmark::kMillisecond);
