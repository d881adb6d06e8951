// CAD and mesh files from outside through every road of the kit, as the viewer reads them: in a
// reader process (bin/bvx-kit-reader). Any bytes must give a model whose indices stay inside
// their arrays, or a failure with a message; never a crash or a hang of this process, whatever
// the reader does. The first byte picks the road: 'S' STEP, 'I' IGES, 'T' STL, 'O' OBJ (the
// bytes after the first zero byte are its material library "in.mtl"), '3' 3DS, 'D' COLLADA,
// 'V' VRML, 'P' PDF (its 3D streams are asked for too); others by remainder. BVX_FUZZ_ROAD
// (one of those letters) keeps a whole run on one road, whatever the first byte becomes.
#include "FuzzWorkFolder.h"

#include "cadkit/engine/Engine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void checkTess(const bvxcad::Tess3D& t) {
  const std::size_t points = t.coords.size() / 3;
  for (std::uint32_t v : t.indices)
    if (v >= points) std::abort();
  for (std::uint32_t v : t.wireIndices)
    if (v >= points) std::abort();
  for (const bvxcad::TessFace& f : t.faces)
    if (f.firstIndex > t.indices.size() || f.firstWire > t.wireIndices.size()) std::abort();
}

void checkOccurrence(const bvxcad::Occurrence& o, int depth) {
  if (depth > 1000) std::abort();
  if (o.part)
    for (const bvxcad::RepItem* r : o.part->items)
      if (r && r->tess) checkTess(*r->tess);
  for (const bvxcad::Occurrence* s : o.sons) checkOccurrence(*s, depth + 1);
}

// The reader program of the build: bin/bvx-kit-reader beside this program's folder.
std::filesystem::path readerProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "bin" / "bvx-kit-reader";
}

struct Road { char key; const char* ext; };
constexpr Road kRoads[] = {{'S', ".step"}, {'I', ".igs"}, {'T', ".stl"}, {'O', ".obj"},
                           {'3', ".3ds"}, {'D', ".dae"}, {'V', ".wrl"}, {'P', ".pdf"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static bvxcad::Kit* kit = bvxcad::engine::makeReaderKit(readerProgram()).release();
  const Road* road = &kRoads[data[0] % (sizeof(kRoads) / sizeof(kRoads[0]))];
  static const char* fixed = std::getenv("BVX_FUZZ_ROAD");
  const char key = fixed && *fixed ? fixed[0] : static_cast<char>(data[0]);
  for (const Road& r : kRoads)
    if (r.key == key) road = &r;
  const std::string folder = fuzzsupport::freshWorkFolder();
  const std::string file = folder + "/in" + road->ext;
  const std::uint8_t* body = data + 1;
  std::size_t length = size - 1;
  if (road->key == 'O') {
    if (const void* zero = std::memchr(body, 0, length)) {
      const std::size_t cut = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - body);
      fuzzsupport::writeFile(folder + "/in.mtl", body + cut + 1, length - cut - 1);
      length = cut;
    }
  }
  fuzzsupport::writeFile(file, body, length);
  std::shared_ptr<const bvxcad::ModelFile> model;
  const bvxcad::Result r = kit->load(file, {}, nullptr, model);
  const bool ok = r.status == bvxcad::Status::Ok || r.status == bvxcad::Status::Partial;
  if (ok != static_cast<bool>(model)) std::abort();
  if (!ok && r.message.empty()) std::abort();
  if (model)
    for (const bvxcad::Occurrence* o : model->roots) checkOccurrence(*o, 0);
  if (road->key == 'P') {
    std::vector<bvxcad::Stream3D> streams;
    const bvxcad::Result s = kit->pdf3DStreams(file, streams);
    if (s.status != bvxcad::Status::Ok && s.message.empty()) std::abort();
  }
  return 0;
}
